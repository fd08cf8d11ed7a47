#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <QList>
#include <QString>

#include <memory>

namespace plat {
class Button;
class Label;
class ScrollView;
} // namespace plat

// What the region overlay reports; optional.
class RegionViewDelegate {
public:
    virtual ~RegionViewDelegate() = default;
    virtual void addTheRegionName(const QString &name, const QString &regionId)
    {
        (void)name;
        (void)regionId;
    }
    virtual void changeCurrentCity() {}
};

// The overlay of the home page's regions: a white panel with a button per region, three to a
// row, the line "当前城市:…  更换" (a tap leads to the city list) and a dimmed band below whose
// tap closes it. Every choice removes the overlay.
class RegionView : public plat::View {
public:
    explicit RegionView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<RegionView> initWithFrame(const QRectF &frame);

    std::shared_ptr<RegionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<RegionViewDelegate> &delegate) { delegate_ = delegate; }

    // Appends the region records ({"id", "name"}) and lays out their buttons.
    void addTheSubViews(const plat::JsonValue &list);
    void selectTheRegion(const plat::Button &button);
    void selectTheCityAgain();
    void removeself();

    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::Label> currentLabel() const { return currentLabel_; }
    std::shared_ptr<plat::View> backdrop() const { return backdrop_; }

private:
    void build();

    std::weak_ptr<RegionViewDelegate> delegate_;
    QList<plat::JsonValue> dataArray_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::Label> currentLabel_;
    std::shared_ptr<plat::View> backdrop_;
};
