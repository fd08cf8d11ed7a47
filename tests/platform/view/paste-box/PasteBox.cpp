// A text box in a window of its own, for the paste test (../TextPasteTest.cpp): `paste-box view`
// shows a text view, `paste-box field` a one-line field. Once the box has the keyboard it prints
// "window <X window id>"; a text view prints "judged <text>" for each change its delegate is
// asked about, and after each paste key the box has handled it prints "pasted <its text>" (texts
// percent-encoded UTF-8). It ends at the end of its input.
#include "platform/core/ApplicationMain.h"
#include "platform/view/TextField.h"
#include "platform/view/TextView.h"
#include "platform/view/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

void say(const char *what, const QString &text = QString())
{
    std::printf("%s %s\n", what, QUrl::toPercentEncoding(text).constData());
    std::fflush(stdout);
}

struct Judge : plat::TextViewDelegate {
    bool shouldChangeTextInRange(plat::TextView &, plat::TextRange, const QString &replacement) override
    {
        say("judged", replacement);
        return true;
    }
};

// Tells the box's text once the paste key's event has been handled through.
class PasteWatch : public QObject {
public:
    PasteWatch(QWidget *editor, std::function<QString()> text) : editor_(editor), text_(std::move(text)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == editor_ && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            QTimer::singleShot(0, this, [this] { say("pasted", text_()); });
        return false;
    }

private:
    QWidget *editor_;
    std::function<QString()> text_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    plat::LaunchOptions options;
    options.scale = 1;
    plat::LaunchOptions::setCurrent(options);

    auto window = std::make_shared<plat::Window>();
    auto judge = std::make_shared<Judge>();
    std::shared_ptr<plat::View> box;
    QWidget *editor = nullptr;
    std::function<QString()> text;
    if (argc > 1 && QByteArray(argv[1]) == "field") {
        auto field = std::make_shared<plat::TextField>(QRectF(10, 100, 300, 30));
        editor = field->lineEdit();
        text = [field] { return field->text(); };
        box = field;
    } else {
        auto view = std::make_shared<plat::TextView>(QRectF(10, 100, 300, 200));
        view->setDelegate(judge);
        editor = view->textEdit();
        text = [view] { return view->text(); };
        box = view;
    }
    window->addSubview(box);
    window->makeKeyAndVisible();
    window->host()->activateWindow();
    box->becomeFirstResponder();

    PasteWatch watch(editor, text);
    app.installEventFilter(&watch);

    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!editor->hasFocus())
            return;
        ready.stop();
        std::printf("window %llu\n", static_cast<unsigned long long>(window->host()->winId()));
        std::fflush(stdout);
    });
    ready.start(10);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    const int code = app.exec();
    box.reset();
    window.reset();
    return code;
}
