#pragma once

#include "platform/core/Image.h"
#include "platform/core/TapHold.h"
#include "platform/view/View.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

namespace plat {

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace };

// An item of a navigation bar: a title, an image or a custom view, or a space. The bar makes a
// button of a title or image item and calls `action` when it is tapped. An action that refers
// to its screen should hold it weakly (the screen keeps its items).
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem &)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(const QString &title, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(const ImagePtr &image, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(const std::shared_ptr<View> &view);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; changed(); }
    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr &image) { image_ = image; changed(); }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<View> &view) { customView_ = view; changed(); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; changed(); }
    bool isSystemItem() const { return system_; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    bool isSpace() const { return system_ && (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace); }
    // The width of a fixed space (negative values pull the next item outwards).
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; changed(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; changed(); }
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &color) { tint_ = color; changed(); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setAction(Action action) { action_ = std::move(action); }
    const Action &action() const { return action_; }
    // Calls the action (what a tap on the item does).
    void trigger();

    // Called when something shown changes (the bar that shows the item listens).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void changed() { if (onChange_) onChange_(); }
    QString title_;
    ImagePtr image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::Done;
    bool system_ = false;
    double width_ = 0;
    bool enabled_ = true;
    TapTarget tapTarget_;
    QColor tint_;
    int tag_ = 0;
    Action action_;
    std::function<void()> onChange_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

} // namespace plat
