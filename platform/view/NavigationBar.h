#pragma once

#include "platform/core/Image.h"
#include "platform/view/NavigationItem.h"
#include "platform/view/View.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class Button;
class Label;

enum class BarMetrics { Default, Compact };

// Font and colour of the bar's title (unset parts keep the defaults: bold 17, black).
struct TitleTextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> color;
};

// The 44-point bar at the top of a navigation controller (its background reaches up under the
// status bar). It shows the top item: its title view or title centred, its left items (or a
// back button "‹ <title of the item below or 返回>" when it has none and does not hide it)
// and its right items (the first at the right edge). Items with a title or an image become
// buttons in the tint colour; a custom view is shown as it is.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    NavigationBar();

    ImagePtr backgroundImageForBarMetrics(BarMetrics metrics = BarMetrics::Default) const;
    void setBackgroundImage(const ImagePtr &image, BarMetrics metrics = BarMetrics::Default);
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor &color);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &color);
    TitleTextAttributes titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TitleTextAttributes &attributes);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    ImagePtr shadowImage() const { return shadow_; }
    void setShadowImage(const ImagePtr &image);

    // Shows `top`; `back` is the item below it (null at the root). The back button calls
    // `onBack`. Called by the navigation controller.
    void showItems(NavigationItem *top, NavigationItem *back, std::function<void()> onBack);
    // The back button made for the top item (null when not shown).
    std::shared_ptr<Button> backButton() const { return backButton_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    class Background;
    void rebuild();
    std::shared_ptr<View> viewForItem(const BarButtonItemPtr &item);
    void watch(const BarButtonItemPtr &item);

    std::shared_ptr<Background> background_;
    ImagePtr backgroundImage_, shadow_;
    QColor barTint_;
    QColor tint_;
    TitleTextAttributes titleAttributes_;
    bool translucent_ = true;

    NavigationItem *top_ = nullptr;
    NavigationItem *back_ = nullptr;
    std::function<void()> onBack_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::vector<std::pair<BarButtonItemPtr, std::shared_ptr<View>>> left_, right_;
};

} // namespace plat
