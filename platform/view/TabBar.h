#pragma once

#include "platform/view/TabBarItem.h"
#include "platform/view/View.h"

#include <QColor>

#include <functional>
#include <vector>

namespace plat {

// The 49-point bar at the bottom of a tab bar controller: one cell per item, the image above
// the title. The selected item is drawn in the tint colour (its image tinted unless it has a
// selected image); the others in grey. A badge value shows as a red badge at the image's top
// right. A tap on an enabled item calls the tap handler with its index.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    TabBar();

    // The items are the tab controllers' own (they outlive the bar's use of them).
    void setItems(std::vector<TabBarItem *> items);
    const std::vector<TabBarItem *> &items() const { return items_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &color);
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor &color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // The cell of item `index`, in the bar's coordinates.
    QRectF itemRect(int index) const;

    void setTapHandler(std::function<void(int)> handler) { onTap_ = std::move(handler); }

    void draw(QPainter &painter, const QRectF &rect) override;
    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;

private:
    int indexAt(const QPointF &point) const;
    std::vector<TabBarItem *> items_;
    int selected_ = -1;
    int pressed_ = -1;
    QColor tint_;
    QColor barTint_;
    bool translucent_ = true;
    std::function<void(int)> onTap_;
};

} // namespace plat
