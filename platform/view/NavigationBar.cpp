/*
 * Draws a navigation bar and places its items. A Background subview paints the bar from the top of
 * the screen down to its bottom edge. It uses the background image or a tinted material, then a
 * hairline or the shadow image. rebuild() throws away every item view and makes them again from
 * the top and back NavigationItems. It runs whenever the items, the tint or the title attributes
 * change, or when a watched bar button item reports a change. layoutSubviews then puts the back
 * button and the left items at the left, the right items at the right, and the title between them.
 */
#include "platform/view/NavigationBar.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <QPainter>

namespace plat {

namespace {
// Height of the status bar above the bar; the background reaches up by this much.
constexpr double kStatusBar = 20;
// Gap at each end of the bar; kSpacing is the gap between items.
constexpr double kBarMargin = 8;
constexpr double kSpacing = 8;
} // namespace

// Paints the bar's background from the top of the screen to the bar's bottom edge.
class NavigationBar::Background : public View {
public:
    // Takes no touches, so it never blocks the items above it.
    explicit Background(NavigationBar &bar) : bar_(bar) { setUserInteractionEnabled(false); }
    void draw(QPainter &painter, const QRectF &rect) override
    {
        (void)rect;
        const QRectF r = bounds();
        if (bar_.backgroundImage_) {
            bar_.backgroundImage_->draw(painter, r);
        } else {
            painter.fillRect(r, Color::barMaterial(bar_.barTint_, bar_.translucent_));
        }
        // A half-point strip along the bottom edge of the bar.
        const QRectF line(0, r.bottom() - 0.5, r.width(), 0.5);
        // A shadow image replaces the grey hairline; a background image with no shadow image gets
        // no line at all.
        if (bar_.shadow_)
            bar_.shadow_->draw(painter, line);
        else if (!bar_.backgroundImage_)
            painter.fillRect(line, QColor(178, 178, 178));
    }

private:
    NavigationBar &bar_;
};

// Starts just below the status bar, 320 points wide.
NavigationBar::NavigationBar() : View(QRectF(0, kStatusBar, 320, kHeight)), tint_(Color::systemTint())
{
    background_ = std::make_shared<Background>(*this);
    // Starts 20 points above the bar and is 20 points taller, so it covers the status bar's area
    // too.
    background_->setFrame(QRectF(0, -kStatusBar, 320, kHeight + kStatusBar));
    background_->setAutoresizingMask(FlexibleWidth);
    setAutoresizingMask(FlexibleWidth);
}

// Index 0 keeps it below the items; the check makes sure it is added only once.
void NavigationBar::didMoveToSuperview()
{
    // Added here: a view cannot take subviews while it is being made.
    if (!background_->superview())
        insertSubview(background_, 0);
}

ImagePtr NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const
{
    // Only the Default metrics are stored; any other metrics gives null.
    return metrics == BarMetrics::Default ? backgroundImage_ : nullptr;
}

void NavigationBar::setBackgroundImage(const ImagePtr &image, BarMetrics metrics)
{
    if (metrics != BarMetrics::Default)
        return;
    backgroundImage_ = image;
    background_->setNeedsDisplay();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    barTint_ = color;
    background_->setNeedsDisplay();
}

void NavigationBar::setTintColor(const QColor &color)
{
    // An invalid colour brings back the system tint.
    tint_ = color.isValid() ? color : Color::systemTint();
    // A rebuild is needed because the tint is applied to buttons only when they are made.
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes &attributes)
{
    titleAttributes_ = attributes;
    rebuild();
}

void NavigationBar::setTranslucent(bool translucent)
{
    translucent_ = translucent;
    background_->setNeedsDisplay();
}

void NavigationBar::setShadowImage(const ImagePtr &image)
{
    shadow_ = image;
    background_->setNeedsDisplay();
}

// The items are held as raw pointers; the bar does not own them.
void NavigationBar::showItems(NavigationItem *top, NavigationItem *back, std::function<void()> onBack)
{
    top_ = top;
    back_ = back;
    onBack_ = std::move(onBack);
    rebuild();
}

void NavigationBar::watch(const BarButtonItemPtr &item)
{
    std::weak_ptr<View> weak = weak_from_this();
    // The handler holds the bar weakly, so a change that comes after the bar is gone does nothing.
    item->setChangeHandler([weak] {
        if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock()))
            self->rebuild();
    });
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItemPtr &item)
{
    watch(item);
    // A custom view is used as it is; layout sets only its position.
    if (item->customView())
        return item->customView();
    if (item->isSpace()) {
        // A space has the item's width and the full bar height, and takes no touches.
        auto space = std::make_shared<View>(QRectF(0, 0, item->width(), kHeight));
        space->setUserInteractionEnabled(false);
        return space;
    }
    auto button = Button::buttonWithType(item->image() ? ButtonType::Custom : ButtonType::System);
    if (item->image()) {
        button->setImage(item->image());
    } else {
        button->setTitle(item->title());
        // The item's own tint, when valid, overrides the bar's tint.
        button->setTitleColor(item->tintColor().isValid() ? item->tintColor() : tint_);
        button->titleLabel()->setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                                  : Font::systemFontOfSize(17));
    }
    button->setEnabled(item->isEnabled());
    button->sizeToFit();
    QRectF f = button->frame();
    // For example, a fitted width of 20 becomes 30, and one of 40 becomes 44.
    f.setWidth(std::max(f.width() + 4, 30.0));
    f.setHeight(kHeight);
    button->setFrame(f);
    std::weak_ptr<BarButtonItem> weakItem = item;
    // Weak, so the button does not keep the item alive.
    button->addTarget([weakItem](Control &) {
        if (auto i = weakItem.lock())
            i->trigger();
    }, ControlEventTouchUpInside);
    return button;
}

void NavigationBar::rebuild()
{
    // Every item view is removed, then rebuilt from top_ below.
    for (auto &p : left_)
        p.second->removeFromSuperview();
    for (auto &p : right_)
        p.second->removeFromSuperview();
    left_.clear();
    right_.clear();
    if (backButton_)
        backButton_->removeFromSuperview();
    backButton_.reset();
    if (titleLabel_)
        titleLabel_->removeFromSuperview();
    titleLabel_.reset();
    if (titleView_)
        titleView_->removeFromSuperview();
    titleView_.reset();
    // With no top item the bar stays empty.
    if (!top_) {
        setNeedsLayout();
        return;
    }
    for (auto &item : top_->leftBarButtonItems()) {
        auto v = viewForItem(item);
        left_.emplace_back(item, v);
        addSubview(v);
    }
    // A back button is shown only when there are no left items, there is a back item, and the top
    // item does not hide it.
    if (left_.empty() && back_ && !top_->hidesBackButton()) {
        QString text = back_->backBarButtonItem() ? back_->backBarButtonItem()->title() : back_->title();
        // An empty title, or one longer than six characters such as "Settings", is replaced by a
        // fixed short title.
        if (text.isEmpty() || text.size() > 6)
            text = QStringLiteral("返回");
        backButton_ = Button::buttonWithType(ButtonType::System);
        backButton_->setTitle(QStringLiteral("‹ ") + text);
        backButton_->setTitleColor(tint_);
        backButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
        backButton_->sizeToFit();
        // Fitted width plus 8, full bar height; layout puts it at x 0.
        backButton_->setFrame(QRectF(0, 0, backButton_->frame().width() + 8, kHeight));
        std::weak_ptr<View> weak = weak_from_this();
        backButton_->addTarget([weak](Control &) {
            auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
            if (self && self->onBack_) {
                // A copy, so a callback that calls showItems and replaces onBack_ does not destroy
                // the function while it is running.
                auto back = self->onBack_;
                back();
            }
        }, ControlEventTouchUpInside);
        addSubview(backButton_);
    }
    for (auto &item : top_->rightBarButtonItems()) {
        auto v = viewForItem(item);
        right_.emplace_back(item, v);
        addSubview(v);
    }
    if (top_->titleView()) {
        titleView_ = top_->titleView();
        addSubview(titleView_);
    } else {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(top_->title());
        // With no attributes set, the title is bold system 17 in black.
        titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFontOfSize(17)));
        titleLabel_->setTextColor(titleAttributes_.color.value_or(QColor(0, 0, 0)));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(titleLabel_);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    const double w = bounds().width();
    // Centres the view vertically in the bar and keeps its size.
    auto place = [&](const std::shared_ptr<View> &v, double x) {
        QRectF f = v->frame();
        v->setFrame(QRectF(x, (kHeight - f.height()) / 2, f.width(), f.height()));
    };
    double left = kBarMargin;
    if (backButton_) {
        place(backButton_, 0);
        // The back button appears only when there are no left items, so in that case left starts
        // at its right edge with no margin.
        left = backButton_->frame().right();
    }
    for (auto &p : left_) {
        place(p.second, left);
        left += p.second->frame().width() + kSpacing;
    }
    double right = w - kBarMargin;
    for (auto &p : right_) {
        // Items are placed from the right end inward, so the first right item sits rightmost.
        right -= p.second->frame().width();
        place(p.second, right);
        right -= kSpacing;
    }
    if (titleView_) {
        // Centred on the bar unless that would cover an item; then moved in between the items,
        // and a flexible one narrowed to fit there, as the phone does. Laying out again keeps it
        // where it is.
        QRectF f = titleView_->frame();
        const double room = std::max(0.0, right - left - 2 * kSpacing);
        if ((titleView_->autoresizingMask() & FlexibleWidth) && f.width() > room) {
            f.setWidth(room);
            titleView_->setFrame(f);
        }
        // Example: w 320, left 150, right 312, width 100. Centring gives x 110; the right limit
        // 304 is not crossed, but 110 is below 158, so x becomes 158. When both limits are
        // crossed, the left one wins.
        double x = (w - f.width()) / 2;
        if (x + f.width() > right - kSpacing)
            x = right - kSpacing - f.width();
        if (x < left + kSpacing)
            x = left + kSpacing;
        place(titleView_, x);
    } else if (titleLabel_) {
        // Centred on the bar when room allows, else centred between the items.
        const double side = std::max(left, w - right) + 4;
        // The width is the text width plus 2, capped so it clears the wider side on both ends.
        // Example: w 320, left 70, right 312 gives side 74 and a cap of 172, so a 200-point text
        // gets a 172-wide label at x 74. The label stays centred on the bar, and a negative width
        // becomes 0.
        const double textWidth = std::min(Font::sizeOfText(titleLabel_->text(), titleLabel_->font()).width() + 2, w - 2 * side);
        titleLabel_->setFrame(QRectF((w - std::max(0.0, textWidth)) / 2, 0, std::max(0.0, textWidth), kHeight));
    }
}

} // namespace plat
