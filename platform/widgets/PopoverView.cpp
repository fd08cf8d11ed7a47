/*
 * Builds and places a popover as a transparent overlay covering its host, holding a PopoverPanel
 * whose clipped body carries the content and whose draw paints the rounded body with its arrow.
 * showAtPoint, setTitles and setContentView put content into the panel's body. presentAtPoint adds
 * the overlay to the host, installs the outside-tap recogniser, and calls place to size the panel
 * and choose the arrow's side. A row choice and an outside tap both go through dismiss, which
 * fades the overlay before finishDismiss removes it and reports didDismiss once per presentation.
 */
#include "platform/widgets/PopoverView.h"

#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

const double kDuration = 0.2;
const double kRowPadding = 12;
const double kImageSide = 24;

// The panel: a rounded body with the arrow on its top or bottom edge.
class PopoverPanel : public View {
public:
    // The body is made here and added to the panel on the first setShape call.
    PopoverPanel()
    {
        setOpaque(false);
        body = View::make();
        body->setClipsToBounds(true);
        body->layer().setCornerRadius(PopoverView::kCornerRadius);
    }

    void setShape(bool up, double tipX)
    {
        arrowUp = up;
        arrowX = tipX;
        if (!body->superview())
            addSubview(body);
        const QRectF b = bounds();
        // The body leaves a strip of kArrowHeight for the arrow: with the arrow up and a panel 90
        // tall, the body starts at y 10 and is 80 tall.
        body->setFrame(QRectF(0, up ? PopoverView::kArrowHeight : 0, b.width(),
                              std::max(0.0, b.height() - PopoverView::kArrowHeight)));
        setNeedsDisplay();
    }

    void draw(QPainter &painter, const QRectF &) override
    {
        const QRectF b = bounds();
        const double h = PopoverView::kArrowHeight, w = PopoverView::kArrowWidth;
        const QRectF bodyRect(0, arrowUp ? h : 0, b.width(), std::max(0.0, b.height() - h));
        QPainterPath path;
        path.addRoundedRect(bodyRect, PopoverView::kCornerRadius, PopoverView::kCornerRadius);
        QPainterPath arrow;
        if (arrowUp) {
            // The arrow's base sits half a point inside the body, so the union leaves no seam
            // between them.
            arrow.moveTo(arrowX - w / 2, h + 0.5);
            arrow.lineTo(arrowX, 0);
            arrow.lineTo(arrowX + w / 2, h + 0.5);
        } else {
            arrow.moveTo(arrowX - w / 2, b.height() - h - 0.5);
            arrow.lineTo(arrowX, b.height());
            arrow.lineTo(arrowX + w / 2, b.height() - h - 0.5);
        }
        arrow.closeSubpath();
        // Uniting the two shapes gives one outline, so the stroke does not cross the arrow's base.
        path = path.united(arrow);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The translucent copy one point lower is filled first and acts as a shadow under the
        // white fill.
        painter.fillPath(path.translated(0, 1), QColor(0, 0, 0, 40));
        painter.fillPath(path, Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 50), 0.5));
        painter.drawPath(path);
        painter.restore();
    }

    std::shared_ptr<View> body;
    bool arrowUp = true;
    double arrowX = 0;
};

// The cast holds only for panel_, which the constructor always makes as a PopoverPanel.
PopoverPanel &panelOf(const std::shared_ptr<View> &panel) { return static_cast<PopoverPanel &>(*panel); }

} // namespace

PopoverView::PopoverView()
{
    setOpaque(false);
    setBackgroundColor(QColor(0, 0, 0, 0));
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The panel is created here and added as a subview in presentAtPoint.
    panel_ = std::make_shared<PopoverPanel>();
}

PopoverView::~PopoverView() = default;

std::shared_ptr<PopoverView> PopoverView::showAtPoint(const QPointF &point, const std::shared_ptr<View> &inView,
                                                      const QStringList &titles,
                                                      const std::vector<ImagePtr> &images,
                                                      std::function<void(int index)> selected)
{
    if (!inView)
        return nullptr;
    auto popover = std::make_shared<PopoverView>();
    popover->setTitles(titles, images);
    // Adapts the index-only callback to didSelectIndex.
    if (selected)
        popover->didSelectIndex = [selected = std::move(selected)](PopoverView &, int index) { selected(index); };
    popover->presentAtPoint(point, inView, true);
    return popover;
}

std::shared_ptr<PopoverView> PopoverView::showAtPoint(const QPointF &point, const std::shared_ptr<View> &inView,
                                                      const std::shared_ptr<View> &contentView)
{
    if (!inView)
        return nullptr;
    auto popover = std::make_shared<PopoverView>();
    popover->setContentView(contentView);
    popover->presentAtPoint(point, inView, true);
    return popover;
}

void PopoverView::setTitles(const QStringList &titles, const std::vector<ImagePtr> &images)
{
    // One non-null image reserves the image column in every row, so all labels line up.
    bool anyImage = false;
    for (const auto &image : images)
        anyImage = anyImage || image;
    const QFont font = Font::systemFontOfSize(15);
    // The width is at least 100; each title adds its rounded-up text width, padding of 12 on both
    // sides and a 32-point image column when any image is present. A 90-point title with images
    // gives 90 + 24 + 32 = 146.
    double width = 100;
    for (const QString &t : titles)
        width = std::max(width, std::ceil(Font::sizeOfText(t, font).width()) + 2 * kRowPadding +
                                    (anyImage ? kImageSide + 8 : 0));

    // Rows are 40 tall each, so three titles make a list 120 tall.
    auto list = View::make(QRectF(0, 0, width, kRowHeight * titles.size()));
    list->setBackgroundColor(Qt::white);
    std::vector<std::shared_ptr<View>> rows;
    // Rows capture a weak reference so the popover and its rows do not keep each other alive; if
    // the popover is not owned by a shared pointer, the lock fails and taps do nothing.
    std::weak_ptr<View> weak = weak_from_this();
    for (int i = 0; i < titles.size(); ++i) {
        auto row = View::make(QRectF(0, kRowHeight * i, width, kRowHeight));
        row->setAutoresizingMask(FlexibleWidth);
        double x = kRowPadding;
        // Titles beyond the end of images, or with a null image, get no image view.
        const ImagePtr image = i < int(images.size()) ? images[size_t(i)] : nullptr;
        if (image) {
            auto iv = std::make_shared<ImageView>(QRectF(x, (kRowHeight - kImageSide) / 2, kImageSide, kImageSide));
            iv->setContentMode(ContentMode::ScaleAspectFit);
            iv->setImage(image);
            row->addSubview(iv);
        }
        if (anyImage)
            x += kImageSide + 8;
        auto label = std::make_shared<Label>(QRectF(x, 0, width - x - kRowPadding, kRowHeight));
        label->setFont(font);
        label->setText(titles[i]);
        label->setAutoresizingMask(FlexibleWidth);
        row->addSubview(label);
        // Each row after the first gets a hairline separator along its top.
        if (i > 0) {
            auto line = View::make(QRectF(0, 0, width, 0.5));
            line->setBackgroundColor(QColor(220, 220, 220));
            line->setAutoresizingMask(FlexibleWidth);
            row->addSubview(line);
        }
        row->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, i](GestureRecognizer &) {
            if (auto self = std::static_pointer_cast<PopoverView>(weak.lock()))
                self->select(i);
        }));
        list->addSubview(row);
        rows.push_back(row);
    }
    // setContentView clears rows_, so the new rows are stored only after it.
    setContentView(list);
    rows_ = std::move(rows);
}

void PopoverView::setContentView(const std::shared_ptr<View> &contentView)
{
    // Setting the same view again leaves it in place; a different old view is removed.
    if (content_ && content_ != contentView)
        content_->removeFromSuperview();
    content_ = contentView;
    rows_.clear();
    if (content_)
        panelOf(panel_).body->addSubview(content_);
}

bool PopoverView::presentAtPoint(const QPointF &point, const std::shared_ptr<View> &inView, bool animated)
{
    if (!inView)
        return false;
    // The host is the window, else the topmost ancestor of inView.
    std::shared_ptr<View> host = inView->window();
    if (!host) {
        host = inView;
        while (auto up = host->superview())
            host = up;
    }
    // The outside recogniser is added only on the first presentation and reused after that.
    if (gestureRecognizers().empty()) {
        // Made here: a recogniser needs the popover to be shared already.
        auto outside = std::make_shared<TapGestureRecognizer>();
        outside->setCancelsTouchesInView(false);
        outside->shouldReceiveTouch = [](GestureRecognizer &recognizer, const Touch &touch) {
            auto self = std::static_pointer_cast<PopoverView>(recognizer.view());
            // Only touches outside the panel's frame count, so taps on rows reach the rows.
            return self && !self->panel_->frame().contains(touch.locationInView(self.get()));
        };
        outside->addTarget([](GestureRecognizer &recognizer) {
            if (auto self = std::static_pointer_cast<PopoverView>(recognizer.view()))
                self->dismiss(true);
        });
        addGestureRecognizer(outside);
    }
    // The overlay covers the host's bounds, so its coordinates match the host's.
    setFrame(host->bounds());
    if (!panel_->superview())
        addSubview(panel_);
    host->addSubview(shared_from_this());
    // The point is converted into host coordinates, which are also the overlay's own.
    place(inView->convertPointToView(point, host.get()));
    // Resetting both flags lets a popover that was dismissed be presented, and report its
    // dismissal, again.
    dismissing_ = false;
    reported_ = false;
    if (animated) {
        // Starts fully transparent without animation, then fades in while still taking touches.
        performWithoutAnimation([this] { setAlpha(0); });
        animate(kDuration, 0, AnimationAllowUserInteraction, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
    return true;
}

void PopoverView::place(const QPointF &tip)
{
    const QRectF b = bounds();
    // Without content the panel is 100 wide and has no height.
    const QSizeF content = content_ ? content_->frame().size() : QSizeF(100, 0);
    const double top = b.top() + kScreenMargin + 20; // below the status bar
    const double bottom = b.bottom() - kScreenMargin;
    const double width = std::min(content.width(), b.width() - 2 * kScreenMargin);
    double height = content.height();
    const double roomBelow = bottom - tip.y() - kArrowHeight;
    const double roomAbove = tip.y() - top - kArrowHeight;
    // The arrow points up when the content fits below the tip or there is at least as much room
    // below as above. In a bounds 568 tall with the tip at y 500, roomBelow is 48 and roomAbove is
    // 460; a height of 120 fits neither condition, so the arrow points down and the height stays
    // 120.
    arrowUp_ = height <= roomBelow || roomBelow >= roomAbove;
    // The height is cut to the room on the chosen side and never goes negative.
    height = std::max(0.0, std::min(height, arrowUp_ ? roomBelow : roomAbove));

    // Centres the panel on the tip, then clamps it inside the margins; the max keeps the upper
    // bound at least the lower one when the panel is wider than the room. A width of 146 in bounds
    // 320 wide with the tip at x 300 gives x = min(227, 164) = 164.
    double x = std::clamp(tip.x() - width / 2, b.left() + kScreenMargin,
                          std::max(b.left() + kScreenMargin, b.right() - kScreenMargin - width));
    const double panelHeight = height + kArrowHeight;
    // With the arrow up the panel's top is at the tip, otherwise its bottom is.
    const double y = arrowUp_ ? tip.y() : tip.y() - panelHeight;
    panel_->setFrame(QRectF(x, y, width, panelHeight));
    // The inset of 16 keeps the arrow off the rounded corners. In the example above, tipX = 136 is
    // clamped into [16, 130] and becomes 130, so the drawn tip moves away from the point.
    const double inset = kCornerRadius + kArrowWidth / 2;
    double tipX = tip.x() - x;
    if (width > 2 * inset)
        tipX = std::clamp(tipX, inset, width - inset);
    arrowTip_ = QPointF(x + tipX, arrowUp_ ? y : y + panelHeight);
    panelOf(panel_).setShape(arrowUp_, tipX);
    if (content_)
        content_->setFrame(QRectF(0, 0, width, content_->frame().height()));
}

void PopoverView::select(int index)
{
    // Once dismissal has begun, further choices are ignored.
    if (dismissing_)
        return;
    // Holds the popover through the callback and dismissal even if the callback drops the other
    // references to it.
    auto keep = shared_from_this();
    if (didSelectIndex)
        didSelectIndex(*this, index);
    dismiss(true);
}

void PopoverView::dismiss(bool animated)
{
    if (dismissing_)
        return;
    dismissing_ = true;
    // Touches stay off during the fade so that a second tap cannot act.
    setUserInteractionEnabled(false);
    // Without a superview there is nothing to fade, so the dismissal finishes at once.
    if (!animated || !superview()) {
        finishDismiss();
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // If the popover is destroyed before the fade ends, the completion does nothing.
    animate(kDuration, [this] { setAlpha(0); }, [weak](bool) {
        if (auto self = std::static_pointer_cast<PopoverView>(weak.lock()))
            self->finishDismiss();
    });
}

void PopoverView::finishDismiss()
{
    // Removing the popover from its superview may release the last reference to it.
    auto keep = shared_from_this();
    removeFromSuperview();
    // Interaction is turned back on for a later presentation.
    setUserInteractionEnabled(true);
    // reported_ limits didDismiss to one call per presentation.
    if (!reported_) {
        reported_ = true;
        if (didDismiss)
            didDismiss(*this);
    }
}

} // namespace plat
