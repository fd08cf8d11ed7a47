#pragma once

#include "platform/view/BarButtonItem.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// What a screen shows in the navigation bar while it is on top: a title (or a title view),
// items on the left and on the right, and the back item that the next screen's bar shows.
class NavigationItem {
public:
    NavigationItem() = default;
    explicit NavigationItem(const QString &title) : title_(title) {}

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; changed(); }
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(const std::shared_ptr<View> &view) { titleView_ = view; changed(); }

    BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(const BarButtonItemPtr &item, bool animated = false);
    const std::vector<BarButtonItemPtr> &leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);
    BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(const BarButtonItemPtr &item, bool animated = false);
    // The first item is the outermost (at the right edge).
    const std::vector<BarButtonItemPtr> &rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides, bool animated = false) { (void)animated; hidesBack_ = hides; changed(); }
    // Shown (its title) by the back button of the screen pushed above this one.
    BarButtonItemPtr backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(const BarButtonItemPtr &item) { back_ = item; changed(); }

    // Called when something shown changes (set by the bar that shows the item).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void changed() { if (onChange_) onChange_(); }
    QString title_;
    std::shared_ptr<View> titleView_;
    std::vector<BarButtonItemPtr> left_, right_;
    BarButtonItemPtr back_;
    bool hidesBack_ = false;
    std::function<void()> onChange_;
};

inline void NavigationItem::setLeftBarButtonItem(const BarButtonItemPtr &item, bool animated)
{
    setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{item} : std::vector<BarButtonItemPtr>{}, animated);
}
inline void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool)
{
    left_.clear();
    for (auto &i : items)
        if (i)
            left_.push_back(i);
    changed();
}
inline void NavigationItem::setRightBarButtonItem(const BarButtonItemPtr &item, bool animated)
{
    setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{item} : std::vector<BarButtonItemPtr>{}, animated);
}
inline void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool)
{
    right_.clear();
    for (auto &i : items)
        if (i)
            right_.push_back(i);
    changed();
}

} // namespace plat
