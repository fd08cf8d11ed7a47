#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class ScrollView;
}

class ClassScrollViewDelegate {
public:
    virtual ~ClassScrollViewDelegate() = default;
    virtual void goToTheClassController(int index) { (void)index; }
};

class HotClientViewDelegate {
public:
    virtual ~HotClientViewDelegate() = default;
    virtual void goToTheClientDetail(int index) { (void)index; }
};

// The home page's category strip: tiles of an icon over a name in two rows, scrolling
// sideways; the last record is always the "更多" tile. A tap reports the tile's index.
class ClassScrollView : public plat::View {
public:
    explicit ClassScrollView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<ClassScrollView> initWithFrame(const QRectF &frame);

    std::shared_ptr<ClassScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ClassScrollViewDelegate> &delegate) { delegate_ = delegate; }
    // Adds one tile per category record ({"name", "image"}).
    void addTheSubView(const plat::JsonValue &records);
    void click(int tag);
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }

private:
    void build();
    std::weak_ptr<ClassScrollViewDelegate> delegate_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
};

// The home page's hot merchant strip: pictures with their names below, scrolling sideways.
// A tap reports the picture's index.
class HotClientView : public plat::View {
public:
    explicit HotClientView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<HotClientView> initWithFrame(const QRectF &frame);

    std::shared_ptr<HotClientViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HotClientViewDelegate> &delegate) { delegate_ = delegate; }
    // Adds one picture per merchant record ({"image", "title"}).
    void addTheClients(const plat::JsonValue &records);
    void jumpToTheClientDetail(int tag);
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }

private:
    void build();
    std::weak_ptr<HotClientViewDelegate> delegate_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
};
