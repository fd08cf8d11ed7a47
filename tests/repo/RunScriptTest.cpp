// scripts/run as its user runs it, in a tree of its own: the script (linked from the checkout), the
// sample server of this build (linked), and stand-ins for the setup, the build and the app.
#include "platform/core/BuildPaths.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace run_script_test {

// The processes of a session that have not ended (zombies aside), with their names.
QMap<pid_t, QString> sessionProcesses(pid_t session)
{
    QMap<pid_t, QString> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        QFile stat("/proc/" + entry + "/stat");
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        // After the name: state, parent, group, session.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 3 && fields[0] != "Z" && fields[3].toInt() == session)
            found.insert(pid, QString::fromUtf8(text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1)));
    }
    return found;
}

// scripts/run and its tree. The stand-in setup and build leave a mark that they ran; the stand-in
// app writes its arguments to app-started and sleeps until it is stopped. The script runs in a
// session of its own, outside a login session, with a display named, so without Xvfb.
class RunScript {
public:
    RunScript()
    {
        const QString top = folder_.path() + "/top";
        QDir().mkpath(top + "/scripts");
        QDir().mkpath(top + "/build/run/tools/sample-server");
        QDir().mkpath(top + "/build/run/app");
        QDir().mkpath(home());
        QFile::link(QString::fromUtf8(build_paths::sourceDir()) + "/scripts/run", top + "/scripts/run");
        QFile::link(QString::fromUtf8(build_paths::binaryDir()) + "/tools/sample-server/sample-server",
                    top + "/build/run/tools/sample-server/sample-server");
        write(top + "/scripts/setup", "touch \"" + folder_.path() + "/setup-ran\"\n");
        write(top + "/scripts/build-optimised", "touch \"" + folder_.path() + "/build-ran\"\n");
        write(top + "/build/run/app/qorvane", "#!/bin/sh\necho \"$@\" >\"" + folder_.path() + "/app-args\"\nmv \""
                                                  + folder_.path() + "/app-args\" \"" + appStarted() + "\"\nexec sleep 600\n");
        QFile::setPermissions(top + "/build/run/app/qorvane", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        environment_ = session_.environment;
        environment_.insert("DISPLAY", ":404");
        environment_.insert("QORVANE_PAYMENT_PRIVATE_KEY", "/dev/null"); // no key pair made
        environment_.remove("WAYLAND_DISPLAY");
        environment_.remove("QORVANE_HOME");
        process_.setProgram(top + "/scripts/run");
        process_.setArguments({"--home", home()});
        process_.setChildProcessModifier([] { ::setsid(); });
    }
    // Kills whatever of the session still runs, the script too.
    ~RunScript()
    {
        if (session_id_ > 0)
            for (const pid_t pid : sessionProcesses(session_id_).keys())
                ::kill(pid, SIGKILL);
        process_.waitForFinished(20000);
    }

    bool valid() const { return folder_.isValid() && session_.folder.isValid(); }
    QString home() const { return folder_.path() + "/home"; }
    QString appStarted() const { return folder_.path() + "/app-started"; }
    bool ran(const char *stage) const { return QFileInfo::exists(folder_.path() + "/" + stage + "-ran"); }

    void start(const QString &port)
    {
        environment_.insert("QORVANE_PORT", port);
        process_.setProcessEnvironment(environment_);
        process_.start();
        process_.waitForStarted(20000);
        session_id_ = pid_t(process_.processId()); // its own session's
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    QByteArray output()
    {
        output_ += process_.readAllStandardOutput();
        return output_;
    }
    QByteArray errors()
    {
        errors_ += process_.readAllStandardError();
        return errors_;
    }
    // The exit code once the script has ended by itself, else -1.
    int exitCode() const
    {
        return !running() && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // What still runs in its session once the script has ended.
    QStringList left() const { return sessionProcesses(session_id_).values(); }
    pid_t processNamed(const QString &name)
    {
        return sessionProcesses(session_id_).key(name, 0);
    }
    QStringList leftInTemporary() const { return session_.leftInTemporary(); }

private:
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QTemporaryDir folder_;
    testing_support::OutsideALoginSession session_;
    QProcessEnvironment environment_;
    QProcess process_;
    QByteArray output_, errors_;
    pid_t session_id_ = 0;
};

QString freePort() { return QString::number(testing_support::freeLocalPort()); }

} // namespace run_script_test

using namespace run_script_test;

// Whenever its sample server ends, as it says it listens, while the app runs, or before it listens
// (its port taken, its state folder a file), the script ends with a message naming why and exit
// status 1, leaving nothing running and nothing in the temporary folder; a port taken is named
// with another port to take instead. A QORVANE_PORT that is not a number from 1 to 65535 is
// refused with exit status 2 before anything is installed, built or started.
TEST(RunScript, EndsWithItsServerSayingWhyAndLeavesNothingRunning)
{
    enum class Kill { Never, AsItListens, WhileTheAppRuns };
    struct Case {
        const char *name;
        QString port; // "free": one nobody listens on; "held": one this test holds, as another program would
        Kill kill;
        bool stateFolderAFile;
        int exitCode;
        QString says; // a pattern of the script's standard error, %1 the port
        bool appStarts, built;
    };
    const QString stopped = "^run: the sample server stopped \\(killed by SIGKILL\\), so scripts/run stops\\.\\n$";
    const QString taken = "^run: the sample server could not start \\(exit status 1\\): cannot listen on 127\\.0\\.0\\.1:%1: "
                          "the port is taken by another program; QORVANE_PORT=(?!%1 )\\d+ scripts/run takes port \\d+ "
                          "instead\\.\\n$";
    const QString refused = "^run: QORVANE_PORT takes a number from 1 to 65535, not '%1'\\.\\n$";
    const Case cases[] = {
        {"the server killed as it says it listens", "free", Kill::AsItListens, false, 1, stopped, false, true},
        {"the server killed while the app runs", "free", Kill::WhileTheAppRuns, false, 1, stopped, true, true},
        {"its port taken", "held", Kill::Never, false, 1, taken, false, true},
        // The port named for one taken, taken itself.
        {"its port 8090 taken", "8090", Kill::Never, false, 1, taken, false, true},
        {"its state folder a file", "free", Kill::Never, true, 1,
         "^run: the sample server could not start \\(exit status 1\\): cannot make the state folder .*/sample-server-data: "
         "Not a directory\\.\\n$",
         false, true},
        {"port 99999", "99999", Kill::Never, false, 2, refused, false, false},
        {"port 65536", "65536", Kill::Never, false, 2, refused, false, false},
        {"port 0", "0", Kill::Never, false, 2, refused, false, false},
        {"port 8080x", "8080x", Kill::Never, false, 2, refused, false, false},
        {"port set but empty", "", Kill::Never, false, 2, refused, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunScript run;
        ASSERT_TRUE(run.valid());
        QTcpServer holder;
        QString port = c.port;
        if (port == "free") {
            port = freePort();
        } else if (port == "held") {
            ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
            port = QString::number(holder.serverPort());
        } else if (port == "8090" && !holder.listen(QHostAddress::LocalHost, 8090)) {
            std::printf("%s: skipped, as another program holds 8090, maybe this test elsewhere\n", c.name);
            continue;
        }
        if (c.stateFolderAFile) {
            QFile file(run.home() + "/sample-server-data");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        run.start(port);
        if (c.kill != Kill::Never) {
            ASSERT_TRUE(waitUntil([&] {
                return !run.running()
                    || (c.kill == Kill::AsItListens ? run.output().contains("run: sample server on ")
                                                    : QFileInfo::exists(run.appStarted()));
            }, 60000)) << run.errors().constData();
            const pid_t server = run.processNamed("sample-server");
            ASSERT_NE(server, 0) << run.errors().constData();
            ::kill(server, SIGKILL);
        }
        // An app started where none should be fails the case at once.
        const bool appRefused = c.kill == Kill::Never && !c.appStarts;
        EXPECT_TRUE(waitUntil([&] { return !run.running() || (appRefused && QFileInfo::exists(run.appStarted())); }, 60000));
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QString errors = QString::fromUtf8(run.errors());
        EXPECT_TRUE(QRegularExpression(c.says.arg(port)).match(errors).hasMatch()) << qPrintable(errors);
        if (c.kill == Kill::Never) {
            EXPECT_EQ(QFileInfo::exists(run.appStarted()), c.appStarts);
        }
        if (c.kill == Kill::WhileTheAppRuns) {
            QFile args(run.appStarted());
            ASSERT_TRUE(args.open(QIODevice::ReadOnly));
            EXPECT_TRUE(args.readAll().contains("--server http://127.0.0.1:" + port.toLatin1() + "/"));
        }
        EXPECT_EQ(run.ran("setup"), c.built);
        EXPECT_EQ(run.ran("build"), c.built);
        QStringList left;
        EXPECT_TRUE(waitUntil([&] { return (left = run.left()).isEmpty(); }, 10000)) << qPrintable(left.join(' '));
        EXPECT_EQ(run.leftInTemporary(), QStringList());
    }
}
