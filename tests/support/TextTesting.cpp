/*
 * Simulates typing into Qt editors. Each character is sent synchronously as a key press and
 * release, or as an input-method commit. The TextField and TextView overloads unwrap to the
 * QLineEdit or QTextEdit inside them. Any null editor or wrapper turns a call into a no-op.
 */
#include "tests/support/TextTesting.h"

#include "platform/view/TextField.h"
#include "platform/view/TextView.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace testing_support {

void pressKey(QWidget *editor, int key, const QString &text)
{
    if (!editor)
        return;
    // The press and release carry the same key and text. Delivering them with sendEvent means the
    // editor has handled both before the call returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &release);
}

void typeText(QWidget *editor, const QString &text)
{
    if (!editor)
        return;
    for (QChar c : text) {
        // Characters below 0x80 become key events. The key code is the upper-case character's
        // value, matching Qt's key codes: 'a' is sent as Key_A (0x41) with text "a". Characters
        // with no such key, such as '\t', go as Key_unknown but still carry their text.
        if (c.unicode() < 0x80) {
            const QChar upper = c.toUpper();
            const int key = (upper.isLetterOrNumber() || upper.isPunct() || upper.isSymbol() || upper == u' ')
                                ? int(upper.unicode())
                                : int(Qt::Key_unknown);
            pressKey(editor, key, QString(c));
        } else {
            // A character at or above 0x80, such as 'é' or a Chinese character, is committed as
            // input-method text, because no key code stands for it.
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QCoreApplication::sendEvent(editor, &event);
        }
    }
}

void typeText(const std::shared_ptr<plat::TextField> &field, const QString &text)
{
    if (field)
        typeText(field->lineEdit(), text);
}

void typeText(const std::shared_ptr<plat::TextView> &view, const QString &text)
{
    if (view)
        typeText(view->textEdit(), text);
}

void pressReturn(const std::shared_ptr<plat::TextField> &field)
{
    // Return carries the text "\r", as a real Return key press does.
    if (field)
        pressKey(field->lineEdit(), Qt::Key_Return, QStringLiteral("\r"));
}

void pressBackspace(const std::shared_ptr<plat::TextField> &field)
{
    // Backspace is sent with empty text, so the editor acts on the key code alone.
    if (field)
        pressKey(field->lineEdit(), Qt::Key_Backspace);
}

} // namespace testing_support
