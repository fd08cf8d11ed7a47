/*
 * Resolves the app's folder paths. Root, resources and generated resources each live in a
 * function-local static: the first two are filled lazily from environment variables or build paths
 * unless a setter ran first, and the third comes from the build paths. Setting the root creates
 * its folder tree, and resourcePath looks for a file among the resources and then among the
 * generated ones.
 */
#include "platform/core/AppFolders.h"

#include "platform/core/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace plat {

namespace {
QString &rootPath()
{
    static QString path;
    return path;
}
QString &resourcesPath()
{
    static QString path;
    return path;
}
QString &generatedPath()
{
    // The build's generated folder is the default; setting it to an empty string turns off the
    // fallback in resourcePath.
    static QString path = QString::fromUtf8(build_paths::generatedResourceDir());
    return path;
}
// A folder of the app's, readable by its owner only.
void ensure(const QString &path)
{
    // mkpath also creates missing parents. The permissions give the owner read, write and search
    // and everyone else nothing, even on a folder that already existed.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

QString AppFolders::root()
{
    QString &r = rootPath();
    // An empty path means not set yet. The first call picks QORVANE_HOME or the generic data
    // location plus "/qorvane", and goes through setRoot so the folders exist.
    if (r.isEmpty()) {
        QString fromEnv = qEnvironmentVariable("QORVANE_HOME");
        setRoot(!fromEnv.isEmpty() ? fromEnv
                                   : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                         + "/qorvane");
    }
    return r;
}

void AppFolders::setRoot(const QString &path)
{
    // A relative path is made absolute against the current directory. The five folders are
    // created, or their permissions reset, on every call.
    rootPath() = QDir(path).absolutePath();
    ensure(rootPath());
    ensure(rootPath() + "/Documents");
    ensure(rootPath() + "/Library");
    ensure(rootPath() + "/Library/Caches");
    ensure(rootPath() + "/Library/Preferences");
}

QString AppFolders::documents() { return root() + "/Documents"; }
QString AppFolders::caches() { return root() + "/Library/Caches"; }
QString AppFolders::preferences() { return root() + "/Library/Preferences"; }

QString AppFolders::resources()
{
    QString &r = resourcesPath();
    if (r.isEmpty()) {
        QString fromEnv = qEnvironmentVariable("QORVANE_RESOURCES");
        r = !fromEnv.isEmpty() ? fromEnv : QString::fromUtf8(build_paths::resourceDir());
    }
    return r;
}

// The path is stored as given: unlike setRoot it is not made absolute and no folder is created.
void AppFolders::setResources(const QString &path) { resourcesPath() = path; }

QString AppFolders::documentPath(const QString &name) { return documents() + "/" + name; }
QString AppFolders::generatedResources() { return generatedPath(); }
void AppFolders::setGeneratedResources(const QString &path) { generatedPath() = path; }

QString AppFolders::resourcePath(const QString &name)
{
    const QString own = resources() + "/" + name;
    // The app's own file wins. For "cities.db", resources/cities.db is returned if it exists;
    // otherwise generated/cities.db if that exists, else resources/cities.db anyway.
    if (QFileInfo::exists(own) || generatedPath().isEmpty())
        return own;
    const QString generated = generatedPath() + "/" + name;
    return QFileInfo::exists(generated) ? generated : own;
}

} // namespace plat
