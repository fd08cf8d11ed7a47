/*
 * Wraps a QLineEdit in a QGraphicsProxyWidget that is a child of the field's item, so typing
 * happens in a real editor drawn under the field's subviews. Each edit the person makes passes
 * through Validator, which works out the changed range by comparing against lastText_, cuts it to
 * maxLength_ and asks the delegate; the editor's textChanged then stores the new text in lastText_
 * as the baseline for the next edit. setText raises programmatic_ so its changes skip the
 * Validator's checks, and validating_ makes text() return the old text while the delegate is
 * asked. The responder methods keep Qt's focus in step with first-responder status, and
 * layoutSubviews places the side views, the clear button and the editor.
 */
#include "platform/view/TextField.h"

#include "platform/core/TextCut.h"
#include "platform/view/Button.h"
#include "platform/view/Font.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QValidator>

#include <cmath>

namespace plat {

namespace {

const QColor kPlaceholderGrey(0xC7, 0xC7, 0xCD);

// The clear button's picture: a grey disc with a white cross, 19 points.
ImagePtr clearImage()
{
    // Built once, on the first call; later calls return the same ImagePtr. The 38-pixel image at a
    // scale of 2.0 gives the 19-point picture.
    static ImagePtr image = [] {
        QImage pixels(38, 38, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter p(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB4, 0xB4, 0xB8));
        // The disc spans 2 to 36, leaving 2 pixels on each side of the 38-pixel image.
        p.drawEllipse(QRectF(2, 2, 34, 34));
        p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
        // Both strokes run from 13 to 25 on each axis, so the cross is centred on the disc's
        // centre at 19.
        p.drawLine(QPointF(13, 13), QPointF(25, 25));
        p.drawLine(QPointF(25, 13), QPointF(13, 25));
        p.end();
        return Image::fromQImage(pixels, 2.0);
    }();
    return image;
}

// Maps the alignment onto Qt's horizontal flag, always centring vertically; Left and any other
// value fall to the default branch.
Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Tells the field when its editor takes Qt's focus (a click forwarded to it, a tab key).
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject *parent, std::function<void()> onFocus) : QObject(parent), onFocus_(std::move(onFocus)) {}
    // Only reports the focus; the base filter's answer lets the editor still handle the FocusIn
    // itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && onFocus_)
            onFocus_();
        return QObject::eventFilter(watched, event);
    }
    std::function<void()> onFocus_;
};

} // namespace

// Cuts each change the person makes to the field's maximum length, then asks the delegate's
// shouldChangeCharactersInRange about it before the editor applies it. An invalid answer makes
// the editor undo the change; a cut input is taken by the editor in place of its own.
class TextField::Validator : public QValidator {
public:
    // Owned by the editor as its QObject child. The field's destructor sets field_ to null, and
    // from then on every validation returns Acceptable.
    Validator(QObject *parent, TextField *field) : QValidator(parent), field_(field) {}
    TextField *field_;
    // The last old and new text asked about, and the answer given: a repeated call for the same
    // change returns the stored answer without asking the delegate again.
    QString askedOld_, askedNew_;
    State asked_ = Acceptable;

    State validate(QString &input, int &cursor) const override
    {
        // QValidator declares validate as const, so the cache is written through this non-const
        // pointer.
        auto *self = const_cast<Validator *>(this);
        // setText has already cut its own text, so its changes skip cutting and the delegate.
        if (!field_ || field_->programmatic_)
            return Acceptable;
        // lastText_ changes only on the editor's textChanged, so during validation it still holds
        // the text from before this change.
        const QString old = field_->lastText_;
        if (input == old)
            return Acceptable;
        if (old == askedOld_ && input == askedNew_)
            return asked_;
        // The common prefix and suffix of the old and new text bound the change. Example: old
        // "abcd" and input "abXd" give prefix 2 and suffix 1, so range {2,1} and replacement "X".
        // The suffix is limited to shortest - prefix, so the two never overlap: old "aa" and input
        // "aaa" give prefix 2, suffix 0, range {2,0} and replacement "a".
        qsizetype prefix = 0;
        const qsizetype shortest = std::min(old.size(), input.size());
        while (prefix < shortest && old[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shortest - prefix && old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const TextRange range{int(prefix), int(old.size() - prefix - suffix)};
        QString replacement = input.mid(prefix, input.size() - prefix - suffix);
        // One line: a change that brings a line break or another control character is refused whole.
        if (std::any_of(replacement.cbegin(), replacement.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return Invalid;
        // room is what maxLength_ leaves once the replaced range is gone. Example: a maximum of 5,
        // old "abcd" with nothing selected and a paste of "xyz" give room 5 - 4 = 1, so only "x"
        // goes in.
        if (const qsizetype room = field_->maxLength_ - (old.size() - range.length);
            field_->maxLength_ > 0 && !replacement.isEmpty() && replacement.size() > room) {
            // characterCut returns a length of at most room that ends where a character ends, so a
            // surrogate pair is never split.
            replacement.truncate(characterCut(replacement, room));
            if (replacement.isEmpty())
                return Invalid; // nothing of it fits
            // The editor takes the text as cut, with the cursor after what went in.
            input = old.left(prefix) + replacement + old.right(suffix);
            cursor = int(prefix + replacement.size());
            // The cut input may be the very change asked about last time, so the stored answer is
            // reused.
            if (old == askedOld_ && input == askedNew_)
                return asked_;
        }
        State state = Acceptable;
        if (auto d = field_->delegate()) {
            // The delegate sees the text as it was before the change.
            field_->validating_ = true;
            const bool ok = d->shouldChangeCharactersInRange(*field_, range, replacement);
            if (field_)
                field_->validating_ = false;
            state = ok ? Acceptable : Invalid;
        }
        if (!field_) // the delegate let the field go
            return Invalid;
        // Stored only after a full answer, so refusals for a control character or an empty cut
        // never enter the cache.
        self->askedOld_ = old;
        self->askedNew_ = input;
        self->asked_ = state;
        return state;
    }
};

TextField::TextField() : TextField(QRectF()) {}

TextField::TextField(const QRectF &frame) : Control(frame), TextAttributes(Font::systemFontOfSize(17))
{
    build();
}

// The validator and the lambdas connected to the editor all point back at this field, so they are
// cut off first. Deleting the proxy then deletes the editor and its QObject children, the
// validator and the focus watcher.
TextField::~TextField()
{
    if (validator_)
        validator_->field_ = nullptr;
    if (edit_)
        QObject::disconnect(edit_, nullptr, nullptr, nullptr);
    delete proxy_; // deletes the editor
}

// Creates the editor once per field. The validator and focus watcher are installed before the
// proxy shows the editor, and the proxy is parented to the field's item, so its geometry is in the
// field's coordinates.
void TextField::build()
{
    setForwardsMouseToItems(true);
    // The field paints its own border and background in draw, so its view background is fully
    // transparent.
    setBackgroundColor(QColor(0, 0, 0, 0));
    edit_ = new QLineEdit;
    edit_->setFrame(false);
    edit_->setAutoFillBackground(false);
    edit_->setAttribute(Qt::WA_TranslucentBackground);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    validator_ = new Validator(edit_, this);
    edit_->setValidator(validator_);
    // Qt's focus can reach the editor without going through the responder methods, for example
    // through a forwarded click or Tab. The watcher routes it through focusGained so the responder
    // state follows.
    edit_->installEventFilter(new FocusWatcher(edit_, [this] { focusGained(); }));
    proxy_ = new QGraphicsProxyWidget(item());
    proxy_->setWidget(edit_);
    proxy_->setZValue(-1); // under the subviews (left and right views, clear button)
    // textChanged fires for typed and programmatic changes alike, after validation has accepted
    // them. lastText_ becomes the baseline for the next validation, and the relayout shows or
    // hides the clear button.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this](const QString &text) {
        lastText_ = text;
        setNeedsLayout();
    });
    // QLineEdit emits textEdited only for the person's edits, so setText never sends
    // EditingChanged.
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString &) { userEdited(); });
    QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] { returnPressed(); });
    edit_->setFont(font());
    edit_->setAlignment(qtAlignment(textAlignment()));
    applyPalette();

    // Created here, but added as a subview later by attach, once the field is held by a shared
    // pointer.
    clearButton_ = std::make_shared<Button>(ButtonType::Custom);
    clearButton_->setImage(clearImage());
    clearButton_->setHidden(true);
    clearButton_->addTarget([this](Control &) { clearTapped(); }, ControlEventTouchUpInside);
}

// Skips a null view, a view already under this field, and any call made before a shared pointer
// owns the field. didMoveToSuperview and each layoutSubviews call it again, so a view skipped here
// is added later.
void TextField::attach(const std::shared_ptr<View> &view)
{
    // Before the field is held by a shared pointer (in its constructor) layout attaches it.
    if (view && view->superview().get() != this && !weak_from_this().expired())
        addSubview(view);
}

// Text and placeholder colours are set for the Active and Inactive groups, so the text keeps its
// colour when the window is inactive. The Disabled group uses fixed colours whatever textColor is,
// and a transparent Base and Window let the field's own drawing show under the editor.
void TextField::applyPalette()
{
    QPalette pal = edit_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, textColor());
        pal.setColor(group, QPalette::PlaceholderText, kPlaceholderGrey);
    }
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0, 70));
    pal.setColor(QPalette::Disabled, QPalette::PlaceholderText, kPlaceholderGrey);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    edit_->setPalette(pal);
}

// While the delegate is being asked about a change, this returns lastText_, the text before that
// change.
QString TextField::text() const { return validating_ ? lastText_ : edit_->text(); }

// Cuts the text to maxLength_ where a character ends; for example, a maximum of 3 turns "abcdef"
// into "abc". An unchanged text returns early, without textChanged or a relayout. programmatic_
// lets the validator accept the new text without asking the delegate.
void TextField::setText(const QString &text)
{
    const QString kept = maxLength_ > 0 ? text.left(characterCut(text, maxLength_)) : text;
    if (kept == edit_->text())
        return;
    programmatic_ = true;
    edit_->setText(kept);
    programmatic_ = false;
    // Read back from the editor, because QLineEdit applies its own length bound.
    lastText_ = edit_->text();
    setNeedsLayout();
}

// A negative length becomes 0, meaning no bound. The current text is then cut again through
// setText, which does nothing if the text already fits; for example, "hello" with a maximum of 2
// becomes "he".
void TextField::setMaxLength(qsizetype length)
{
    maxLength_ = std::max<qsizetype>(length, 0);
    setText(edit_->text());
}

QString TextField::placeholder() const { return edit_->placeholderText(); }
void TextField::setPlaceholder(const QString &placeholder) { edit_->setPlaceholderText(placeholder); }

// TextAttributes calls this after each setter stores its value; each case pushes only that value
// into the editor.
void TextField::textAttributeChanged(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Font: edit_->setFont(font()); break;
    case Attribute::Color: applyPalette(); break;
    case Attribute::Alignment: edit_->setAlignment(qtAlignment(textAlignment())); break;
    }
}

// The border style affects both the drawing and the text inset in textRectForBounds, so both
// display and layout are redone.
void TextField::setBorderStyle(TextBorderStyle style)
{
    borderStyle_ = style;
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setBackground(const ImagePtr &image)
{
    background_ = image;
    setNeedsDisplay();
}

// Secure entry also changes the input-method hints, so they are recomputed together with the
// keyboard type.
void TextField::setSecureTextEntry(bool secure)
{
    secure_ = secure;
    edit_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    applyKeyboardType();
}

void TextField::setKeyboardType(KeyboardType type)
{
    keyboardType_ = type;
    applyKeyboardType();
}

// The hints are rebuilt from scratch out of keyboardType_ and secure_, so the two setters can be
// called in either order.
void TextField::applyKeyboardType()
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboardType_) {
    case KeyboardType::NumberPad: hints = Qt::ImhDigitsOnly; break;
    case KeyboardType::PhonePad: hints = Qt::ImhDialableCharactersOnly; break;
    case KeyboardType::EmailAddress: hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase; break;
    case KeyboardType::DecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    default: break;
    }
    if (secure_)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    edit_->setInputMethodHints(hints);
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearMode_ = mode;
    setNeedsLayout();
}

// The old view is removed only if it is still this field's subview, so a view moved elsewhere
// stays where it is.
void TextField::setLeftView(const std::shared_ptr<View> &view)
{
    if (leftView_ && leftView_->superview().get() == this)
        leftView_->removeFromSuperview();
    leftView_ = view;
    attach(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    leftMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(const std::shared_ptr<View> &view)
{
    if (rightView_ && rightView_->superview().get() == this)
        rightView_->removeFromSuperview();
    rightView_ = view;
    attach(view);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    rightMode_ = mode;
    setNeedsLayout();
}

// canBecomeFirstResponder requires the field to be enabled, so disabling it also tries to end
// editing.
void TextField::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    edit_->setEnabled(enabled);
    if (!enabled && isFirstResponder())
        resignFirstResponder();
}

// Never, and any other value, hides the part. WhileEditing and UnlessEditing rely on isEditing,
// which also requires first-responder status.
bool TextField::showsFor(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return isEditing();
    case TextFieldViewMode::UnlessEditing: return !isEditing();
    default: return false;
    }
}

// The left view keeps its own frame size, pinned to the left edge and centred vertically; for
// example, bounds 31 high and a view 20 high give a top of 5.5.
QRectF TextField::leftViewRectForBounds(const QRectF &bounds) const
{
    if (!leftView_)
        return QRectF();
    const QSizeF s = leftView_->frame().size();
    return QRectF(bounds.left(), bounds.top() + (bounds.height() - s.height()) / 2, s.width(), s.height());
}

QRectF TextField::rightViewRectForBounds(const QRectF &bounds) const
{
    if (!rightView_)
        return QRectF();
    const QSizeF s = rightView_->frame().size();
    return QRectF(bounds.right() - s.width(), bounds.top() + (bounds.height() - s.height()) / 2, s.width(),
                  s.height());
}

// The 19-point button sits 5 points inside the right edge, or against the right view's left side
// when that view shows. Example: bounds of 200 by 31 at the origin with no right view give x 176
// and y 6.
QRectF TextField::clearButtonRectForBounds(const QRectF &bounds) const
{
    double right = bounds.right() - 5;
    if (rightView_ && showsFor(rightMode_))
        right = rightViewRectForBounds(bounds).left();
    const double side = 19;
    return QRectF(right - side, bounds.top() + (bounds.height() - side) / 2, side, side);
}

// The border inset comes first, then any shown side view and the visible clear button narrow the
// text; the width never goes negative. Example: RoundedRect on bounds 0 to 200 with the clear
// button shown gives left 7 and right min(193, 176 - 2) = 174, so a width of 167. The clear
// button's visibility is its hidden flag as last set by layoutSubviews.
QRectF TextField::textRectForBounds(const QRectF &bounds) const
{
    double inset = 0;
    switch (borderStyle_) {
    case TextBorderStyle::RoundedRect: inset = 7; break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: inset = 3; break;
    default: break;
    }
    double left = bounds.left() + inset, right = bounds.right() - inset;
    if (leftView_ && showsFor(leftMode_))
        left = std::max(left, leftViewRectForBounds(bounds).right());
    if (rightView_ && showsFor(rightMode_))
        right = std::min(right, rightViewRectForBounds(bounds).left());
    if (!clearButton_->isHidden())
        right = std::min(right, clearButtonRectForBounds(bounds).left() - 2);
    return QRectF(left, bounds.top(), std::max(0.0, right - left), bounds.height());
}

// Also called at the start of each layoutSubviews, so views skipped before the field had an owner
// are added then.
void TextField::didMoveToSuperview()
{
    attach(clearButton_);
    attach(leftView_);
    attach(rightView_);
}

void TextField::layoutSubviews()
{
    didMoveToSuperview();
    const QRectF b = bounds();
    if (leftView_) {
        leftView_->setHidden(!showsFor(leftMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!showsFor(rightMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    // Shown only when its mode allows it, the text is not empty and the field is enabled.
    const bool showClear = showsFor(clearMode_) && !text().isEmpty() && isEnabled();
    // Set before textRectForBounds, which reads this flag to leave room for the button.
    clearButton_->setHidden(!showClear);
    clearButton_->setFrame(clearButtonRectForBounds(b));
    const QRectF t = textRectForBounds(b);
    // The bounds' origin is subtracted, so the geometry is relative to the field's top-left
    // corner.
    proxy_->setGeometry(t.translated(-b.topLeft()));
}

// Height is the font's line height rounded up, plus 8 for any border; for example, a line height
// of 20.3 with a border gives 29. Width is the given width when positive, otherwise the current
// one.
QSizeF TextField::sizeThatFits(const QSizeF &size) const
{
    const double h = std::ceil(Font::lineHeight(font())) + (borderStyle_ == TextBorderStyle::None ? 0 : 8);
    return QSizeF(size.width() > 0 ? size.width() : frame().width(), h);
}

void TextField::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (borderStyle_) {
    case TextBorderStyle::RoundedRect: {
        // Inset by half the 0.5-wide pen, so the stroke stays inside the bounds.
        const QRectF r = b.adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setPen(QPen(QColor(0, 0, 0, 50), 0.5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(r, 5, 5);
        break;
    }
    case TextBorderStyle::Line:
        if (background_)
            background_->draw(painter, b);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-wide line on whole pixels inside the bounds.
        painter.drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case TextBorderStyle::Bezel:
        if (background_)
            background_->draw(painter, b);
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        painter.drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
        painter.drawLine(QPointF(b.left(), b.top() + 0.5), QPointF(b.right(), b.top() + 0.5));
        break;
    case TextBorderStyle::None:
        if (background_)
            background_->draw(painter, b);
        break;
    }
    painter.restore();
}

// --- editing ---------------------------------------------------------------------------------

bool TextField::becomeFirstResponder()
{
    // A field that is already first responder succeeds without asking the delegate again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Keeps the field alive through delegate callbacks and actions that may drop its last owner.
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    editing_ = true;
    // Emptied through setText, so no EditingChanged is sent.
    if (clearsOnBegin_)
        setText(QString());
    // The proxy takes focus first, so the scene routes keys to the embedded editor. The editor's
    // FocusIn then reaches focusGained, which does nothing because the field is already first
    // responder.
    proxy_->setFocus(Qt::MouseFocusReason);
    edit_->setFocus(Qt::MouseFocusReason);
    setNeedsLayout();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    if (!Control::resignFirstResponder())
        return false;
    editing_ = false;
    // The selection is dropped before the focus goes, so a field that is no longer editing shows
    // none.
    edit_->deselect();
    edit_->clearFocus();
    proxy_->clearFocus();
    setNeedsLayout();
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

// The focus is cleared through a queued call, not inside the FocusIn that is still being
// delivered.
void TextField::focusGained()
{
    // Qt's focus follows the responder: a field that may not begin editing does not keep it.
    if (!isFirstResponder() && !becomeFirstResponder())
        QMetaObject::invokeMethod(edit_, [edit = edit_] { edit->clearFocus(); }, Qt::QueuedConnection);
}

// A release within the slop of the field starts editing; a release outside it only ends the
// control's tracking.
void TextField::endTracking(const Touch &touch)
{
    Control::endTracking(touch);
    if (isWithinSlop(touch.locationInView(this)))
        becomeFirstResponder();
}

void TextField::userEdited()
{
    // EditingChanged targets may release the field, so a strong reference holds it for the call.
    auto self = weak_from_this().lock();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::returnPressed()
{
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    // Checked before the actions run, so the decision to resign rests on the targets registered
    // when Return was pressed.
    const bool exits = allControlEvents() & ControlEventEditingDidEndOnExit;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (exits)
        resignFirstResponder();
}

void TextField::clearTapped()
{
    auto self = weak_from_this().lock();
    // The delegate is asked before the empty check, so it hears every tap on the button.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    if (text().isEmpty())
        return;
    setText(QString());
    // setText sends no EditingChanged itself, so the clear sends it here.
    sendActionsForControlEvents(ControlEventEditingChanged);
}

} // namespace plat
