// Checks over the source tree itself.
#include "platform/core/AppFolders.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Image.h"
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString kRoot = QString::fromUtf8(build_paths::sourceDir());
const QStringList kAppFolders = {"app", "net", "store", "location", "ui", "account", "home", "cards",
                                 "merchants", "ledger", "reservations", "news", "classifieds"};

QStringList sources(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(kRoot + "/" + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(Repository, PlatformNeverIncludesTheApp)
{
    static const QRegularExpression include(R"re(#\s*include\s*"([^"/]+)/)re");
    QStringList offenders;
    for (const QString &file : sources({"platform"})) {
        auto it = include.globalMatch(read(file));
        while (it.hasNext()) {
            const QString top = it.next().captured(1);
            if (kAppFolders.contains(top) || top == "tools" || top == "tests")
                offenders << file.mid(kRoot.size() + 1) + " includes " + top + "/";
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join("\n").toStdString();
}

// app/ starts and wires the application; the screens and the shared kit sit below it. An include
// of app/ below it is allowed only as listed here, each with its reason named in
// docs/architecture.md. There is none today.
TEST(Repository, NothingBelowTheAppIncludesIt)
{
    static const QStringList kNamedExceptions = {};
    static const QRegularExpression include(R"re(#\s*include\s*"app/)re");
    QStringList below = kAppFolders;
    below.removeAll("app");
    QStringList offenders;
    for (const QString &file : sources(below)) {
        const QString relative = file.mid(kRoot.size() + 1);
        if (include.match(read(file)).hasMatch() && !kNamedExceptions.contains(relative))
            offenders << relative;
    }
    EXPECT_TRUE(offenders.isEmpty()) << "include app/: " << offenders.join(", ").toStdString();
}

TEST(Repository, EveryImageNamedInTheCodeShips)
{
    // Image::named("x"), imageNamed("x") and the like, with a literal name.
    static const QRegularExpression use(
        R"re((?:named|Named|imageNamed|ImageNamed)\s*\(\s*(?:QStringLiteral\s*\(\s*)?"([^"]+)")re");
    QStringList missing;
    for (const QString &file : sources(kAppFolders + QStringList{"platform"})) {
        auto it = use.globalMatch(read(file));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (name.contains('%') || name.isEmpty())
                continue; // composed at run time
            if (!plat::Image::namedExists(name))
                missing << file.mid(kRoot.size() + 1) + ": " + name;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// The icon rasteriser runs at every first build, often outside a login session (no
// XDG_RUNTIME_DIR): it prints no warning of Qt's and writes nothing to the temporary folder.
TEST(Repository, TheBuildsIconRasteriserWritesNothingOutsideTheBuildFolder)
{
    testing_support::OutsideALoginSession session;
    ASSERT_TRUE(session.folder.isValid());
    const QString folder = session.folder.path();
    QProcessEnvironment environment = session.environment;
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // as the build runs it

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(build_paths::binaryDir()) + "/icon_raster",
                  {folder, kRoot + "/resources/images/Search.svg"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray errors = process.readAllStandardError();
    EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    EXPECT_TRUE(QFile::exists(folder + "/Search@2x.png"));
    const QStringList left = session.leftInTemporary();
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(' '));
}
