/*
 * Builds and lays out one table row. The constructor creates the labels, image view,
 * selected-background view and separator, but they become subviews only through ensureBase, which
 * does nothing until the cell is owned by a shared_ptr. The table calls setSeparator and
 * showDeleteButton/hideDeleteButton to drive the cell. layoutSubviews places, in order, the
 * accessory, the delete button, the content view and the separator, and then the labels for the
 * cell's style. updateStateLook mirrors the selected and highlighted state onto the selected
 * background, the labels and the image.
 */
#include "platform/view/TableViewCell.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/TableView.h"

#include <QPainter>
#include <QPainterPath>

namespace plat {

namespace {
// Used as the left margin, as the gap after the image, as the accessory's right inset, and as the
// right margin when there is no accessory.
constexpr double kMargin = 15;

// The mark of an accessory type: a chevron, a check mark or a circled "i".
class AccessoryMark : public View {
public:
    // Touches pass through the mark to the cell, and its frame size comes from sizeFor.
    explicit AccessoryMark(TableViewCellAccessoryType type) : type_(type)
    {
        setBackgroundColor(Color::clearColor());
        setUserInteractionEnabled(false);
        setFrame(QRectF(QPointF(), sizeFor(type)));
    }
    // DetailDisclosureButton is 45 wide: a 22-point circled i, a 15-point gap and an 8-point
    // chevron.
    static QSizeF sizeFor(TableViewCellAccessoryType type)
    {
        switch (type) {
        case TableViewCellAccessoryType::DisclosureIndicator: return QSizeF(8, 13);
        case TableViewCellAccessoryType::Checkmark: return QSizeF(14, 11);
        case TableViewCellAccessoryType::DetailButton: return QSizeF(22, 22);
        case TableViewCellAccessoryType::DetailDisclosureButton: return QSizeF(22 + 15 + 8, 22);
        default: return QSizeF();
        }
    }
    // Marks are drawn inside r; save/restore keeps the pen, brush and font changes from leaking
    // out of this view's painting.
    void draw(QPainter &p, const QRectF &r) override
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        // Draws from the top-left corner (inset 1) to the middle of the right edge, then back to
        // the bottom-left corner.
        auto chevron = [&](const QRectF &c) {
            p.setPen(QPen(Color::rgb(199, 199, 204), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            QPainterPath path;
            path.moveTo(c.left() + 1, c.top() + 1);
            path.lineTo(c.right() - 1.5, c.center().y());
            path.lineTo(c.left() + 1, c.bottom() - 1);
            p.drawPath(path);
        };
        auto info = [&](const QRectF &c) {
            p.setPen(QPen(Color::systemTint(), 1));
            p.drawEllipse(c.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setFont(Font::boldSystemFontOfSize(13));
            p.drawText(c, Qt::AlignCenter, QStringLiteral("i"));
        };
        switch (type_) {
        case TableViewCellAccessoryType::DisclosureIndicator: chevron(r); break;
        case TableViewCellAccessoryType::Checkmark: {
            p.setPen(QPen(Color::systemTint(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath path;
            path.moveTo(r.left() + 1, r.center().y());
            // The elbow of the check sits at 38% of the width, which is 5.32 points into a 14-wide
            // mark.
            path.lineTo(r.left() + r.width() * 0.38, r.bottom() - 1);
            path.lineTo(r.right() - 1, r.top() + 1);
            p.drawPath(path);
            break;
        }
        case TableViewCellAccessoryType::DetailButton: info(r); break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            // The circle fills the left 22×22; the 8×13 chevron hugs the right edge and is centred
            // vertically (6.5 is half of 13).
            info(QRectF(r.left(), r.top(), 22, 22));
            chevron(QRectF(r.right() - 8, r.center().y() - 6.5, 8, 13));
            break;
        default: break;
        }
        p.restore();
    }

private:
    TableViewCellAccessoryType type_;
};
} // namespace

// Subviews join from the first layout or setter (the view must be shared to take subviews).
TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier)
    : ListCell(QRectF(0, 0, 320, 44), reuseIdentifier), style_(style)
{
    // Clipping hides the part of the content view that layoutSubviews pushes off the left edge
    // while the delete button is shown.
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    imageView_ = std::make_shared<ImageView>();
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFontOfSize(style == TableViewCellStyle::Value2 ? 12 : 17));
    textLabel_->setHighlightedTextColor(Color::blackColor());
    if (style == TableViewCellStyle::Value2) {
        textLabel_->setFont(Font::boldSystemFontOfSize(12));
        textLabel_->setTextColor(Color::systemTint());
        textLabel_->setTextAlignment(TextAlignment::Right);
    }
    // In the Default style detailTextLabel_ stays null. Subtitle takes the 12-point default branch
    // below.
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style) {
        case TableViewCellStyle::Value1:
            detailTextLabel_->setFont(Font::systemFontOfSize(17));
            detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2: detailTextLabel_->setFont(Font::boldSystemFontOfSize(14)); break;
        default: detailTextLabel_->setFont(Font::systemFontOfSize(12)); break;
        }
    }
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setBackgroundColor(Color::rgb(217, 217, 217));
    // The selected background stays hidden until updateStateLook finds the cell selected or
    // highlighted.
    selectedBackgroundView_->setHidden(true);
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(Color::rgb(200, 199, 204));
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
}

void TableViewCell::ensureBase()
{
    // Returns early once contentView_ is already a child, or while no shared_ptr owns the cell
    // (weak_from_this cannot lock, as inside the constructor).
    if (contentView_->superview().get() == this || !weak_from_this().lock())
        return;
    if (selectedBackgroundView_)
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    insertSubviewAbove(contentView_, selectedBackgroundView_ ? selectedBackgroundView_ : backgroundView_);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    // Runs before the equality check, so separator_ is a subview by the time a mark is inserted
    // below it.
    ensureBase();
    if (type == accessoryType_)
        return;
    accessoryType_ = type;
    std::shared_ptr<View> mark;
    if (type != TableViewCellAccessoryType::None)
        mark = std::make_shared<AccessoryMark>(type);
    replaceSubview(accessoryMark_, mark, [this](const std::shared_ptr<View> &v) { insertSubviewBelow(v, separator_); });
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View> &view)
{
    replaceSubview(accessoryView_, view, [this](const std::shared_ptr<View> &v) { insertSubviewBelow(v, separator_); });
}

// Highlighting is shown only while the cell is selected or highlighted and its selection style is
// not None.
void TableViewCell::updateStateLook()
{
    const bool on = (isSelected() || isHighlighted()) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!on);
    textLabel_->setHighlighted(on);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(on);
    imageView_->setHighlighted(on);
}

void TableViewCell::prepareForReuse()
{
    // The button is put away before the base reset, so a dequeued cell never keeps a stale delete
    // action.
    hideDeleteButton();
    ListCell::prepareForReuse();
}

void TableViewCell::willLeaveList()
{
    ListCell::willLeaveList();
    hideDeleteButton();
}

std::shared_ptr<TableView> TableViewCell::tableView() const
{
    return std::dynamic_pointer_cast<TableView>(list());
}

void TableViewCell::setSeparator(bool visible, const QColor &color, double left, double right)
{
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
    // Relayout happens only when the insets change; visibility and colour take effect directly.
    if (left != separatorLeft_ || right != separatorRight_) {
        separatorLeft_ = left;
        separatorRight_ = right;
        setNeedsLayout();
    }
}

void TableViewCell::showDeleteButton(const QString &title, std::function<void()> action)
{
    ensureBase();
    // The button is created once per showing. Each call replaces its title and removes the old
    // targets, so only the latest action runs, and a null action is ignored.
    if (!deleteButton_) {
        deleteButton_ = std::make_shared<Button>(ButtonType::Custom);
        deleteButton_->setBackgroundColor(Color::rgb(255, 59, 48));
        deleteButton_->setTitleColor(Color::whiteColor());
        deleteButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
        insertSubviewBelow(deleteButton_, separator_);
    }
    deleteButton_->setTitle(title);
    deleteButton_->removeAllTargets();
    deleteButton_->addTarget([action](Control &) { if (action) action(); }, ControlEventTouchUpInside);
    setNeedsLayout();
    // Lays out at once so the button has its frame before it is drawn.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteButton()
{
    if (!deleteButton_)
        return;
    deleteButton_->removeFromSuperview();
    // Dropping the button lets the next layout show the accessory again and return the content
    // view to x = 0.
    deleteButton_.reset();
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    ensureBase();
    layoutBackgrounds();
    const double w = bounds().width(), h = bounds().height();

    // The accessory sits at the right margin; the content view ends before it.
    double contentRight = w;
    // A custom accessory view wins over the type's mark. For example, w = 320 with an 8-wide
    // chevron puts the chevron at x = 297 and contentRight at 287.
    std::shared_ptr<View> accessory = accessoryView_ ? accessoryView_ : accessoryMark_;
    if (accessory) {
        const QSizeF s = accessory->frame().size();
        accessory->setFrame(QRectF(w - kMargin - s.width(), (h - s.height()) / 2, s.width(), s.height()));
        contentRight = w - kMargin - s.width() - 10;
    }
    double shift = 0;
    if (deleteButton_) {
        // The button is at least 82 wide, otherwise its title width plus 30; a 70-point title
        // gives 100.
        const double bw = std::max(82.0, deleteButton_->titleLabel()->sizeThatFits(QSizeF()).width() + 30);
        deleteButton_->setFrame(QRectF(w - bw, 0, bw, h));
        shift = bw;
        if (accessory)
            accessory->setHidden(true);
    } else if (accessory) {
        accessory->setHidden(false);
    }
    // The content view keeps its width but slides left by the button's width; the accessory is
    // hidden meanwhile.
    contentView_->setFrame(QRectF(-shift, 0, contentRight, h));
    // The separator is a half-point line at the bottom, inset on both sides, with its width
    // clamped at 0.
    separator_->setFrame(QRectF(separatorLeft_, h - 0.5, std::max(0.0, w - separatorLeft_ - separatorRight_), 0.5));

    // The standard subviews join the content view the first time they are laid out.
    for (auto v : {std::static_pointer_cast<View>(imageView_), std::static_pointer_cast<View>(textLabel_),
                   std::static_pointer_cast<View>(detailTextLabel_)})
        if (v && v->superview() != contentView_)
            contentView_->addSubview(v);

    const double cw = contentRight;
    double x = kMargin;
    const bool hasImage = imageView_->image() != nullptr;
    imageView_->setHidden(!hasImage);
    if (hasImage) {
        // The image is fitted inside an h×h square, and the text starts one margin after it.
        const QSizeF s = imageView_->sizeThatFits(QSizeF(h, h)).boundedTo(QSizeF(h, h));
        imageView_->setFrame(QRectF(kMargin, (h - s.height()) / 2, s.width(), s.height()));
        x = kMargin + s.width() + kMargin;
    }
    // No right margin is added with an accessory, because the 10-point gap before it already
    // separates them.
    const double right = cw - (accessory ? 0 : kMargin);
    const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().isEmpty();
    if (detailTextLabel_)
        detailTextLabel_->setHidden(!hasDetail);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame(QRectF(x, 0, std::max(0.0, right - x), h));
        break;
    case TableViewCellStyle::Value1: {
        const QSizeF ds = hasDetail ? detailTextLabel_->sizeThatFits(QSizeF()) : QSizeF();
        const QSizeF ts = textLabel_->sizeThatFits(QSizeF());
        // The text keeps its full width up to half the space, and the detail gets what remains
        // less 8. With 272 available, text 100 and detail 200: dw = min(200, 272 − 100 − 8) = 164,
        // and the text gets 100. With text 200: 272 − 136 − 8 = 128 for the detail, leaving 136
        // for the text.
        const double dw = std::min(ds.width(), std::max(0.0, right - x - std::min(ts.width(), (right - x) / 2) - 8));
        textLabel_->setFrame(QRectF(x, 0, std::max(0.0, right - x - dw - (hasDetail ? 8 : 0)), h));
        if (hasDetail)
            detailTextLabel_->setFrame(QRectF(right - dw, 0, dw, h));
        break;
    }
    case TableViewCellStyle::Value2: {
        // Value2 always has a detail label, so it is used without a null check; it starts 6 points
        // after the 67-point column.
        const double col = 67;
        textLabel_->setFrame(QRectF(x, 0, col, h));
        detailTextLabel_->setFrame(QRectF(x + col + 6, 0, std::max(0.0, right - x - col - 6), h));
        break;
    }
    case TableViewCellStyle::Subtitle: {
        const double th = textLabel_->sizeThatFits(QSizeF()).height();
        const double dh = hasDetail ? detailTextLabel_->sizeThatFits(QSizeF()).height() : 0;
        // The text and detail heights are centred together as one block.
        const double top = (h - th - dh) / 2;
        textLabel_->setFrame(QRectF(x, top, std::max(0.0, right - x), th));
        if (hasDetail)
            detailTextLabel_->setFrame(QRectF(x, top + th, std::max(0.0, right - x), dh));
        break;
    }
    }
}

} // namespace plat
