/*
 * Embeds a multi-line QTextEdit subclass in a QGraphicsProxyWidget. A Filter looks at each key and
 * input-method event before the editor does, turns it into a range and a replacement, and lets it
 * through only if allowChange accepts it under maxLength_ and the delegate. Key pastes and drops
 * skip the editor's own insertion and go through insertText, which cuts the text to the room left
 * before asking allowChange. programmatic_ marks setText, so the editor's textChanged does not
 * reach textViewDidChange. Touch drags and wheel moves scroll through the editor's hidden vertical
 * scroll bar, and a touch without vertical movement starts editing.
 */
#include "platform/view/TextView.h"

#include "platform/view/Font.h"
#include "platform/core/TextCut.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QGraphicsProxyWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
constexpr double kInset = 8; // the text container's inset, top and bottom
}

// The view's editor. A paste or a drop never goes through its own insertion, which reads the
// clipboard's object again after the view judged the text (another owner's text may have come,
// and on X11 that object can go while the editor inserts from it when its owner goes): the view
// inserts the text it judged itself (insertText); the editor's other pastes (paste(), a middle
// click) insert nothing.
class TextView::Editor : public QTextEdit {
public:
    // Set to null by the view's destructor, after which drops are ignored.
    TextView *view_ = nullptr;

protected:
    void insertFromMimeData(const QMimeData *) override {}
    void dropEvent(QDropEvent *event) override
    {
        QDragLeaveEvent leave; // the drop caret goes
        QTextEdit::dragLeaveEvent(&leave);
        if (!view_ || isReadOnly() || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        const QString text = event->mimeData()->text();
        // The text goes where the drop landed, not at the editor's current cursor.
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        // A copy, also from the view itself: its drag never takes the text away from under it.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        view_->insertText(at, text);
    }
};

// Looks at each key and input-method event before the editor does and asks the delegate about
// the change it would make; a refused change never reaches the editor. A paste key inserts the
// clipboard's text through insertText and never reaches the editor.
class TextView::Filter : public QObject {
public:
    Filter(QObject *parent, TextView *view) : QObject(parent), view_(view) {}
    TextView *view_;

    // Returning false lets the editor handle the event; returning true swallows it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!view_)
            return false;
        // Any focus that reaches the editor also makes the view first responder; the event still
        // goes on to the editor.
        if (event->type() == QEvent::FocusIn && !view_->isFirstResponder())
            view_->becomeFirstResponder();
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
            return QObject::eventFilter(watched, event);
        QTextEdit *edit = view_->edit_;
        if (edit->isReadOnly())
            return false;
        // The range starts as the selection; with nothing selected it has length 0 at the cursor.
        const QTextCursor cursor = edit->textCursor();
        const int start = cursor.selectionStart(), end = cursor.selectionEnd();
        TextRange range{start, end - start};
        QString replacement;
        if (event->type() == QEvent::InputMethod) {
            auto *im = static_cast<QInputMethodEvent *>(event);
            // An input-method event with no commit and no replacement only changes the preedit, so
            // it passes unchecked.
            if (im->commitString().isEmpty() && im->replacementLength() == 0)
                return false;
            replacement = im->commitString();
        } else {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste)) {
                // Ctrl+Shift+Insert takes the selection where there is one, as the editor's own paste did.
                QClipboard *clipboard = QGuiApplication::clipboard();
                const bool selection = clipboard->supportsSelection() && key->key() == Qt::Key_Insert
                    && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
                view_->insertText(cursor, clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
                event->accept();
                return true;
            } else if (key->matches(QKeySequence::Cut)) {
                // Cut with nothing selected changes nothing; with a selection, the range is the
                // selection and the replacement is empty.
                if (range.length == 0)
                    return false;
            } else if (key->key() == Qt::Key_Backspace) {
                // Backspace with nothing selected removes the one unit before the cursor, so a
                // cursor at 4 gives range {3,1}; at 0 there is nothing to remove.
                if (range.length == 0) {
                    if (start == 0)
                        return false;
                    range = {start - 1, 1};
                }
            } else if (key->key() == Qt::Key_Delete) {
                if (range.length == 0) {
                    // characterCount includes the document's final paragraph separator, so
                    // characterCount - 1 is the text length, and Delete at the end has nothing to
                    // remove.
                    if (start >= edit->document()->characterCount() - 1)
                        return false;
                    range = {start, 1};
                }
            } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return inserts a line break, checked like any other text.
                replacement = QStringLiteral("\n");
            } else if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                replacement = key->text();
            } else {
                return false; // moves, selections, shortcuts
            }
        }
        // An allowed change goes on to the editor, which applies it; a refused one is accepted and
        // swallowed, so the editor never sees it.
        if (view_->allowChange(range, replacement))
            return false;
        event->accept();
        return true;
    }
};

TextView::TextView() : TextView(QRectF()) {}

TextView::TextView(const QRectF &frame) : View(frame), TextAttributes(Font::systemFontOfSize(12))
{
    build();
}

// The filter and the editor both point back at the view, so they are set to null first.
// Disconnecting the editor and its document stops textChanged from reaching a destroyed view, and
// deleting the proxy deletes the editor together with the filter, its child.
TextView::~TextView()
{
    if (filter_)
        filter_->view_ = nullptr;
    if (edit_) {
        static_cast<Editor *>(edit_)->view_ = nullptr;
        QObject::disconnect(edit_, nullptr, nullptr, nullptr);
        QObject::disconnect(edit_->document(), nullptr, nullptr, nullptr);
    }
    delete proxy_;
}

void TextView::build()
{
    setForwardsMouseToItems(true);
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    auto *editor = new Editor;
    editor->view_ = this;
    edit_ = editor;
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setAcceptRichText(false);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setAutoFillBackground(false);
    edit_->viewport()->setAutoFillBackground(false);
    edit_->setAttribute(Qt::WA_TranslucentBackground);
    edit_->document()->setDocumentMargin(kInset);
    // The editor takes the view's size, however small: a scroll area's own minimum (68 pixels)
    // made a 60-point box's editor taller than the box, so the caret's line fell below the clip.
    edit_->setMinimumSize(1, 1);
    edit_->setFont(font());
    // The filter is the editor's child, so it is deleted with the editor.
    filter_ = new Filter(edit_, this);
    edit_->installEventFilter(filter_);
    applyPalette();
    proxy_ = new QGraphicsProxyWidget(item());
    proxy_->setWidget(edit_);
    proxy_->setZValue(-1);
    // textChanged also fires for setText, which programmatic_ screens out; the strong reference
    // keeps the view alive while the delegate runs.
    QObject::connect(edit_, &QTextEdit::textChanged, edit_, [this] {
        if (programmatic_)
            return;
        auto self = weak_from_this().lock();
        if (auto d = delegate())
            d->textViewDidChange(*this);
    });
}

// Setting the Text colour without a group applies it to every group. Base and Window are
// transparent so the view's white background shows.
void TextView::applyPalette()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, textColor());
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    edit_->setPalette(pal);
}

QString TextView::text() const { return edit_->toPlainText(); }

// Cuts the text to maxLength_ where a character ends. setPlainText drops the block formatting, so
// the alignment is applied again afterwards, and alignment changes reuse this method.
void TextView::setText(const QString &text)
{
    programmatic_ = true;
    edit_->setPlainText(maxLength_ > 0 ? text.left(characterCut(text, maxLength_)) : text);
    edit_->setAlignment(textAlignment() == TextAlignment::Center  ? Qt::AlignHCenter
                        : textAlignment() == TextAlignment::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft);
    programmatic_ = false;
}

void TextView::setMaxLength(qsizetype length)
{
    maxLength_ = std::max<qsizetype>(length, 0);
    // The text is cut again only when it is longer than the new maximum; for example, 10 units
    // with a maximum of 6 keep the first 6.
    if (maxLength_ > 0 && edit_->document()->characterCount() - 1 > maxLength_)
        setText(text());
}

void TextView::textAttributeChanged(Attribute attribute)
{
    switch (attribute) {
    // Both the widget font and the document's default font are set.
    case Attribute::Font:
        edit_->setFont(font());
        edit_->document()->setDefaultFont(font());
        break;
    case Attribute::Color: applyPalette(); break;
    // setText is what applies alignment, so the text is set to itself; that counts as programmatic
    // and does not reach textViewDidChange.
    case Attribute::Alignment: setText(text()); break;
    }
}

// A read-only editor still allows mouse selection, and it can no longer keep editing, so it
// resigns.
void TextView::setEditable(bool editable)
{
    editable_ = editable;
    edit_->setReadOnly(!editable);
    edit_->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

// Refuses an insertion that would make the text longer than maxLength_; a change with an empty
// replacement always passes the length test. Example: a maximum of 10, text of 9 and a selection
// of 2 replaced by 3 units gives 9 - 2 + 3 = 10, which passes on to the delegate.
bool TextView::allowChange(TextRange range, const QString &replacement)
{
    if (maxLength_ > 0 && !replacement.isEmpty()
        && edit_->document()->characterCount() - 1 - range.length + replacement.size() > maxLength_)
        return false;
    auto self = weak_from_this().lock();
    auto d = delegate();
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

// Unlike a typed key, a paste that is too long is cut to the room left instead of refused.
// Example: a maximum of 10, text of 8 and nothing selected keep 2 units of a 5-unit paste.
void TextView::insertText(QTextCursor cursor, const QString &pasted)
{
    if (pasted.isEmpty() || edit_->isReadOnly())
        return;
    auto self = weak_from_this().lock();
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    QString text = pasted;
    if (maxLength_ > 0) {
        const qsizetype room = maxLength_ - (edit_->document()->characterCount() - 1 - (end - start));
        // A negative room is clamped to 0, which leaves nothing, so the method returns.
        text.truncate(characterCut(text, std::max<qsizetype>(room, 0)));
        if (text.isEmpty())
            return; // nothing of it fits
    }
    // Read-only is checked again after the delegate has been asked.
    if (!allowChange({start, end - start}, text) || edit_->isReadOnly())
        return;
    cursor.insertText(text);
    // After insertText the cursor sits at the end of the inserted text; it becomes the editor's
    // cursor and is scrolled into view.
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
}

QSizeF TextView::contentSize() const
{
    return sizeThatFits(QSizeF(bounds().width(), 0));
}

// The offset is the hidden vertical scroll bar's value, and setting it rounds to whole pixels.
double TextView::contentOffsetY() const { return edit_->verticalScrollBar()->value(); }

void TextView::setContentOffsetY(double y) { edit_->verticalScrollBar()->setValue(int(std::lround(y))); }

// Lays out a clone of the document at the given width, or the current one, so the editor's own
// layout is untouched. The height includes the document margins and is rounded up.
QSizeF TextView::sizeThatFits(const QSizeF &size) const
{
    const double w = size.width() > 0 ? size.width() : bounds().width();
    std::unique_ptr<QTextDocument> doc(edit_->document()->clone());
    doc->setTextWidth(w);
    return QSizeF(w, std::ceil(doc->size().height()));
}

// The editor fills the view, and scrolling happens inside it rather than by moving the proxy.
void TextView::layoutSubviews()
{
    const QRectF b = bounds();
    proxy_->setGeometry(QRectF(QPointF(0, 0), b.size()));
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Keeps the view alive while the delegate runs.
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    if (!View::becomeFirstResponder())
        return false;
    // The proxy takes focus before the editor, so keys reach the embedded editor.
    proxy_->setFocus(Qt::MouseFocusReason);
    edit_->setFocus(Qt::MouseFocusReason);
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto self = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this))
        return false;
    if (!View::resignFirstResponder())
        return false;
    edit_->clearFocus();
    proxy_->clearFocus();
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
    return true;
}

// dragged_ records whether this touch moved vertically; a touch without vertical movement counts
// as a tap.
void TextView::touchesBegan(const std::vector<Touch> &) { dragged_ = false; }

void TextView::touchesMoved(const std::vector<Touch> &touches)
{
    const Touch &t = touches.front();
    const QPointF delta = t.locationInView(this) - t.previousLocationInView(this);
    // Any vertical movement, even while first responder, marks a drag, so the touch's end starts
    // no editing.
    if (std::abs(delta.y()) > 0)
        dragged_ = true;
    // Scrolls only when enabled and not first responder; moving the finger down by 10 lowers the
    // offset by 10.
    if (scrollEnabled_ && !isFirstResponder())
        setContentOffsetY(contentOffsetY() - delta.y());
}

void TextView::touchesEnded(const std::vector<Touch> &)
{
    if (!dragged_)
        becomeFirstResponder();
}

// A cancelled touch does nothing, so it never starts editing.
void TextView::touchesCancelled(const std::vector<Touch> &) {}

// With scrolling off, the wheel goes to View's handling; otherwise a positive y delta moves the
// offset back toward the top.
void TextView::wheelScrolled(const QPointF &delta)
{
    if (!scrollEnabled_)
        return View::wheelScrolled(delta);
    setContentOffsetY(contentOffsetY() - delta.y());
}

} // namespace plat
