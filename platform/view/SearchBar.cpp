/*
 * Builds a search bar from a rounded TextField and a cancel Button, and relays the field's editing
 * events and the button's taps first to the delegate and then to the observers. An inner
 * FieldDelegate, made in build and kept by the bar, answers the field's should-begin and
 * should-end questions from the delegate alone and passes the did-events on through tell. The
 * parts become subviews in didMoveToSuperview, which layoutSubviews also runs. Layout narrows the
 * field when the cancel button shows, and draw paints the tint and a bottom hairline unless the
 * style is Minimal.
 */
#include "platform/view/SearchBar.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace plat {

namespace {

// The magnifier drawn at the field's left: 13 points in a 28-point-wide view.
ImagePtr magnifierImage()
{
    // Built on the first call and then shared by every bar; scale 2.0 maps the 26-by-26 pixels to
    // 13 points.
    static ImagePtr image = [] {
        QImage pixels(26, 26, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter p(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8E, 0x8E, 0x93), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(3, 3, 14, 14));
        p.drawLine(QPointF(15.5, 15.5), QPointF(23, 23));
        p.end();
        return Image::fromQImage(pixels, 2.0);
    }();
    return image;
}

constexpr double kCancelWidth = 50;

} // namespace

// The bar's listener on its own field.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar *bar) : bar_(bar) {}
    SearchBar *bar_; // the bar owns this object

    bool textFieldShouldBeginEditing(TextField &) override
    {
        auto d = bar_->delegate();
        // With no delegate, editing may begin; observers are never asked, only told.
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField &) override
    {
        bar_->tell([this](SearchBarDelegate &d) { d.searchBarTextDidBeginEditing(*bar_); });
    }
    bool textFieldShouldEndEditing(TextField &) override
    {
        auto d = bar_->delegate();
        return !d || d->searchBarShouldEndEditing(*bar_);
    }
    void textFieldDidEndEditing(TextField &) override
    {
        bar_->tell([this](SearchBarDelegate &d) { d.searchBarTextDidEndEditing(*bar_); });
    }
    bool textFieldShouldReturn(TextField &) override
    {
        bar_->tell([this](SearchBarDelegate &d) { d.searchBarSearchButtonClicked(*bar_); });
        // Returning false declines the field's own return handling; the delegate and observers
        // have already heard of the search.
        return false;
    }
};

template <class F>
void SearchBar::tell(F &&f)
{
    // Keeps the bar alive for the whole call, so a listener that drops the last reference to the
    // bar cannot destroy it between notifications.
    auto self = weak_from_this().lock();
    if (auto d = delegate())
        f(*d);
    // Loops over a copy, so a listener that calls addObserver cannot invalidate the loop; expired
    // observers are skipped but never removed.
    auto observers = observers_;
    for (auto &o : observers)
        if (auto p = o.lock())
            f(*p);
}

SearchBar::SearchBar() : SearchBar(QRectF(0, 0, 320, 44)) {}

SearchBar::SearchBar(const QRectF &frame) : View(frame) { build(); }

SearchBar::~SearchBar()
{
    // The field and the button may outlive the bar (someone may keep them).
    field_->removeAllTargets();
    // The field delegate and the target lambdas hold a raw pointer to the bar, so they are cut off
    // here before the bar is gone.
    field_->setDelegate({});
    cancel_->removeAllTargets();
}

void SearchBar::build()
{
    // Holds a raw pointer back to the bar, and fieldDelegate_ keeps it alive as long as the bar
    // lives.
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::systemFontOfSize(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    auto glass = std::make_shared<ImageView>(QRectF(0, 0, 26, 28));
    glass->setImage(magnifierImage());
    glass->setContentMode(ContentMode::Center);
    field_->setLeftView(glass);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setPlaceholder(QStringLiteral("搜索"));
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(
        [this](Control &) {
            const QString text = field_->text();
            // The text is captured by reference, which is only valid because tell runs every
            // listener before returning.
            tell([this, &text](SearchBarDelegate &d) { d.textDidChange(*this, text); });
        },
        ControlEventEditingChanged);

    cancel_ = std::make_shared<Button>(ButtonType::System);
    cancel_->setTitle(QStringLiteral("取消"));
    cancel_->titleLabel()->setFont(Font::systemFontOfSize(16));
    cancel_->setHidden(true);
    cancel_->addTarget(
        [this](Control &) { tell([this](SearchBarDelegate &d) { d.searchBarCancelButtonClicked(*this); }); },
        ControlEventTouchUpInside);
}

QString SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const QString &text) { field_->setText(text); }
QString SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const QString &placeholder) { field_->setPlaceholder(placeholder); }

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    // Setting the same value again does nothing and starts no animation.
    if (shows == showsCancel_)
        return;
    showsCancel_ = shows;
    setNeedsLayout();
    // Without a window, the change waits for the next ordinary layout pass.
    if (animated && window()) {
        View::animate(0.25, [this] { layoutIfNeeded(); });
    }
}

void SearchBar::setSearchBarStyle(SearchBarStyle style)
{
    style_ = style;
    setNeedsDisplay();
}

void SearchBar::setBarTintColor(const QColor &color)
{
    barTint_ = color;
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isEditing() const { return field_->isFirstResponder(); }

QSizeF SearchBar::sizeThatFits(const QSizeF &size) const
{
    // The height is always 44, and a proposed width of zero or less keeps the current width.
    return QSizeF(size.width() > 0 ? size.width() : bounds().width(), 44);
}

// The parts are attached once the bar is held by a shared pointer (not in the constructor).
void SearchBar::didMoveToSuperview()
{
    if (field_->superview().get() != this)
        addSubview(field_);
    if (cancel_->superview().get() != this)
        addSubview(cancel_);
}

void SearchBar::layoutSubviews()
{
    // Attaches the parts here too, in case the bar is laid out before it has moved to a superview.
    didMoveToSuperview();
    const QRectF b = bounds();
    const double right = showsCancel_ ? kCancelWidth + 8 : 8;
    // Example: with the cancel button shown, the right margin is 58, so on a 320-wide bar the
    // field is 254 wide at x 8, and it is 28 high, centred vertically.
    field_->setFrame(QRectF(b.left() + 8, b.top() + (b.height() - 28) / 2, std::max(0.0, b.width() - 8 - right), 28));
    cancel_->setHidden(!showsCancel_);
    // The frame is set even while the button is hidden: 4 points in from the right edge and the
    // full bar height.
    cancel_->setFrame(QRectF(b.right() - kCancelWidth - 4, b.top(), kCancelWidth, b.height()));
}

void SearchBar::draw(QPainter &painter, const QRectF &)
{
    if (style_ == SearchBarStyle::Minimal)
        return;
    const QRectF b = bounds();
    painter.fillRect(b, barTint_);
    // A half-point line in translucent black along the bottom edge.
    painter.fillRect(QRectF(b.left(), b.bottom() - 0.5, b.width(), 0.5), QColor(0, 0, 0, 60));
}

} // namespace plat
