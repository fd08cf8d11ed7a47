// The `qorvane` program's command line, run as a process with no display: --help and a bad command
// line are answered before Qt starts; a start says nothing the user cannot act on.
#include "platform/core/BuildPaths.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString program() { return QString::fromUtf8(build_paths::binaryDir()) + "/app/qorvane"; }

// No display: a program that started Qt's X11 platform here would fail before printing anything.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QORVANE_HOME", appRoot());
    return env;
}

struct Ran {
    int code = -1;
    QString out, err;
};

Ran run(const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(withoutDisplay());
    p.start(program(), arguments);
    Ran ran;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.code = p.exitCode();
    ran.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    ran.err = QString::fromLocal8Bit(p.readAllStandardError());
    return ran;
}

// The options --help lists ("--server", "--home", ...).
QStringList listedOptions(const QString &help)
{
    static const QRegularExpression option(R"(^  (--[a-z]+))", QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = option.globalMatch(help); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

TEST(CommandLine, HelpListsEveryOptionWithoutADisplay)
{
    for (const QStringList &arguments : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--scale", "2", "--help"},
                                         QStringList{"--bogus", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Ran ran = run(arguments);
        EXPECT_EQ(ran.code, 0);
        EXPECT_EQ(ran.err, "");
        EXPECT_TRUE(ran.out.startsWith("Usage: qorvane [OPTION]...\n")) << ran.out.toStdString();
        EXPECT_EQ(listedOptions(ran.out), (QStringList{"--server", "--home", "--scale", "--resources", "--open", "--help"}))
            << ran.out.toStdString();
    }
}

TEST(CommandLine, ABadCommandLineSaysWhatIsWrongAndExits2)
{
    const struct {
        QStringList arguments;
        QString says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--server", "http://127.0.0.1:1/", "-platform", "offscreen"}, "unknown option -platform"},
        {{"--scale=2"}, "unknown option --scale=2"},
        {{"stray"}, "unexpected argument stray"},
        {{"--home"}, "--home needs a value (--home DIR)"},
        {{"--scale", "big"}, "--scale takes a number above 0 and at most 8, not big"},
        {{"--scale", "0"}, "--scale takes a number above 0 and at most 8, not 0"},
        {{"--scale", "9"}, "--scale takes a number above 0 and at most 8, not 9"},
        {{"--bogus", "--other"}, "unknown option --bogus"}, // the first fault
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ran ran = run(c.arguments);
        EXPECT_EQ(ran.code, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "qorvane: " + c.says + "\nTry 'qorvane --help' for the options.\n");
    }
}

// The README is where a newcomer reads the options: it names each one --help lists.
TEST(CommandLine, ReadmeNamesEveryOption)
{
    QFile readme(QString::fromUtf8(build_paths::sourceDir()) + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QStringList options = listedOptions(run({"--help"}).out);
    ASSERT_FALSE(options.isEmpty());
    for (const QString &option : options)
        EXPECT_TRUE(text.contains("`" + option)) << option.toStdString();
}

// Outside a login session (no XDG_RUNTIME_DIR) Qt would warn at every start that it has no runtime
// folder: the app gives it one of its own, and a start prints nothing.
TEST(CommandLine, AStartPrintsNothing)
{
    auto server = TestServer::withSeed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString home = appRoot() + "/home";
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(program(), {"--home", home, "--server", server->baseUrl()});
    // Started: the home tab has asked for its pictures.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto &requests = server->server().requests();
            return std::any_of(requests.begin(), requests.end(),
                               [](const sample::Request &r) { return r.path.startsWith("/upload/"); });
        },
        60000));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(QString::fromLocal8Bit(app.readAllStandardError()), "");
    const QFileInfo runtime(home + "/runtime");
    EXPECT_TRUE(runtime.isDir());
    EXPECT_EQ(runtime.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}
