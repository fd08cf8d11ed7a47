#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace plat {
class TextField;
class TextView;
} // namespace plat

// Typing the way a keyboard does: key events (and input-method commits for text a key cannot
// give, such as Chinese) sent to the editor inside a text field or text view.
namespace testing_support {

// Each character as a key press and release; characters beyond Latin-1 as an input-method commit.
void typeText(QWidget *editor, const QString &text);
void typeText(const std::shared_ptr<plat::TextField> &field, const QString &text);
void typeText(const std::shared_ptr<plat::TextView> &view, const QString &text);
// One key (Qt::Key_Backspace, Qt::Key_Return...) pressed and released.
void pressKey(QWidget *editor, int key, const QString &text = QString());
void pressReturn(const std::shared_ptr<plat::TextField> &field);
void pressBackspace(const std::shared_ptr<plat::TextField> &field);

} // namespace testing_support
