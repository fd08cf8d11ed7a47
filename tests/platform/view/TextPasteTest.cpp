// Pastes by the X server's own keys into a box on an X server of the test's own (Xvfb), each just
// as another program takes the clipboard. The box runs in a program of its own, the xcb platform's
// (paste-box/PasteBox.cpp), so that a crash fails the test rather than ending the suite.
#include "platform/core/BuildPaths.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

namespace text_paste_test {

// A program the test runs: killed when its QProcess goes, and with the test's process should that
// end first.
std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start();
    return process;
}

bool running(const QProcess &process) { return process.state() != QProcess::NotRunning; }

// Xvfb on a display nobody uses, ended (and its lock file with it) when this goes.
class XServer {
public:
    XServer()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            return;
        // It writes the display's number to -displayfd once it takes clients.
        process_ = start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x1136x24"},
                         QProcessEnvironment::systemEnvironment());
        QByteArray out;
        waitUntil([&] {
            out += process_->readAllStandardOutput();
            return out.contains('\n') || !running(*process_);
        });
        if (running(*process_) && out.contains('\n'))
            display_ = ":" + QString::fromLatin1(out.trimmed());
    }
    ~XServer()
    {
        if (!process_)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10000))
            process_->kill();
    }
    bool installed() const { return process_ != nullptr; }
    QString display() const { return display_; }
    QString errors() const { return process_ ? QString::fromLocal8Bit(process_->readAllStandardError()) : QString(); }

private:
    std::unique_ptr<QProcess> process_;
    QString display_;
};

// The box's program and what it said, line by line (see paste-box/PasteBox.cpp).
class Box {
public:
    Box(const char *kind, const QProcessEnvironment &environment)
        : process_(start(QString::fromUtf8(build_paths::binaryDir()) + "/tests/platform/view/paste-box/paste-box",
                         {kind}, environment))
    {
    }
    // Lines that begin with `what`, their texts decoded.
    QStringList said(const QByteArray &what)
    {
        out_ += process_->readAllStandardOutput();
        QStringList texts;
        for (const QByteArray &line : out_.split('\n'))
            if (line.startsWith(what + ' '))
                texts << QString::fromUtf8(QUrl::fromPercentEncoding(line.mid(what.size() + 1)).toUtf8());
        return texts;
    }
    bool running() const { return text_paste_test::running(*process_); }
    // How it ended, with the end of what it wrote to its standard error.
    QString end()
    {
        errors_ += process_->readAllStandardError();
        const QString how = running() ? "still runs"
                            : process_->exitStatus() == QProcess::CrashExit
                                ? "crashed"
                                : QString("ended with exit code %1").arg(process_->exitCode());
        return how + ":\n" + QString::fromLocal8Bit(errors_.right(6000));
    }
    // Ends it at the end of its input.
    bool finish()
    {
        process_->closeWriteChannel();
        return waitUntil([&] { return !running(); }) && process_->exitStatus() == QProcess::NormalExit
            && process_->exitCode() == 0;
    }

private:
    std::unique_ptr<QProcess> process_;
    QByteArray out_, errors_;
};

} // namespace text_paste_test

using namespace text_paste_test;

// Another program takes the clipboard (a new xclip for each paste, ended 1-400 ms later; every
// other time just after the box copied a character of its own), and 0-300 ms later the X server presses Ctrl+V in the box
// (xdotool), 40 times over: the box never crashes, and each paste adds the text of one of the
// clipboard's last owners, or nothing when it came between them. A text view adds exactly the text
// its delegate was asked about.
TEST(TextPaste, XServerPasteAsTheClipboardChangesOwnerNeverCrashes)
{
    XServer x;
    if (!x.installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start: " << qPrintable(x.errors());
    for (const char *tool : {"xclip", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing; scripts/setup installs it";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", x.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");

    struct Case {
        const char *name, *kind;
        bool judged; // a text view's delegate tells what it was asked about
    };
    const Case cases[] = {{"a text view", "view", true}, {"a one-line field", "field", false}};
    const int pastes = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Box box(c.kind, environment);
        ASSERT_TRUE(waitUntil([&] { return !box.said("window").isEmpty() || !box.running(); })) << qPrintable(box.end());
        ASSERT_TRUE(box.running()) << qPrintable(box.end());
        const QString window = box.said("window").first();

        std::vector<std::unique_ptr<QProcess>> owners;
        // Keys pressed by the X server in the box; false when xdotool failed (a test failure).
        const auto press = [&](const QStringList &keys) {
            auto xdotool = start("xdotool", QStringList{"key", "--window", window, "--clearmodifiers"} + keys, environment);
            const bool ended = waitUntil([&] { return !running(*xdotool); });
            EXPECT_TRUE(ended && xdotool->exitCode() == 0)
                << qPrintable(keys.join(' ')) << ": " << xdotool->readAllStandardError().constData();
            return ended && xdotool->exitCode() == 0;
        };
        QString before;    // the box's text
        QStringList owned; // the texts of the clipboard's owners of the paste before
        int inserted = 0, asked = 0;
        for (int i = 0; i < pastes; ++i) {
            const QString text = i % 2 ? QString("plain text %1, ok").arg(i) : QString("第%1条评价：菜好吃，服务周到").arg(i);
            QStringList mayBring = {text};
            // Every other time the box owns the clipboard first (its last character, copied by its
            // own keys), so that the new owner's taking frees the box's own clipboard object.
            if (i % 2 == 0 && !before.isEmpty()) {
                if (!press({"shift+Left", "ctrl+c", "End"}))
                    break;
                mayBring << before.right(1);
            }
            owners.push_back(start("xclip", {"-selection", "clipboard", "-quiet"}, environment));
            owners.back()->write(text.toUtf8());
            owners.back()->closeWriteChannel();
            // The owner goes again 1-400 ms later, around the key: its window goes with the clipboard.
            QTimer::singleShot(1 + int(QRandomGenerator::global()->bounded(400)), owners.back().get(),
                               [owner = owners.back().get()] { owner->kill(); });
            // Real time is the point: the key lands at a random moment of the change of owner.
            testing_support::spin(int(QRandomGenerator::global()->bounded(300)));
            if (!press({"ctrl+v"}))
                break;
            if (!waitUntil([&] { return box.said("pasted").size() > i || !box.running(); }) || !box.running()) {
                ADD_FAILURE() << "paste " << i + 1 << " of " << pastes << ": the box " << qPrintable(box.end());
                break;
            }
            const QString now = box.said("pasted").at(i);
            ASSERT_TRUE(now.startsWith(before)) << qPrintable(now);
            const QString added = now.mid(before.size());
            EXPECT_TRUE(added.isEmpty() || mayBring.contains(added) || owned.contains(added))
                << "paste " << i + 1 << " added " << qPrintable(added);
            if (c.judged) {
                // What the delegate was asked about for this paste: the text added, or at most an
                // empty text when nothing was.
                const QStringList judged = box.said("judged").mid(asked);
                asked += int(judged.size());
                EXPECT_TRUE(added.isEmpty() ? judged.isEmpty() || judged == QStringList{QString()}
                                            : judged == QStringList{added})
                    << "paste " << i + 1 << " added " << qPrintable(added) << " but asked about " << qPrintable(judged.join(" | "));
            }
            inserted += added.isEmpty() ? 0 : 1;
            before = now;
            owned = mayBring;
        }
        for (auto &owner : owners) {
            owner->kill();
            owner->waitForFinished(10000);
        }
        std::printf("%s: %d of %d pastes inserted\n", c.name, inserted, pastes);
        // Owners often go before the key lands: the test is not vacuous as long as many pastes bring text.
        EXPECT_GE(inserted, pastes / 5);
        EXPECT_TRUE(box.finish()) << qPrintable(box.end());
    }
}
