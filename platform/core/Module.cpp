/*
 * Loads shared libraries by name on first use and resolves symbols from them. moduleSymbol takes
 * one mutex, looks the name up in a process-wide map and, on a miss, calls loadModule, which tries
 * each folder from moduleFolders in turn. The result is stored whether or not the library was
 * found, so each name is searched for once.
 */
#include "platform/core/Module.h"

#include "platform/core/BuildPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

namespace {
struct LoadedModule {
    std::unique_ptr<QLibrary> library; // null when the module was not found
};

std::mutex &modulesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never unloaded: objects and functions of a module may be in use until the process ends.
std::map<std::string, LoadedModule> &loadedModules()
{
    // Allocated with new and never deleted, so the map outlives static destruction at exit.
    static auto *modules = new std::map<std::string, LoadedModule>;
    return *modules;
}

QStringList moduleFolders()
{
    QStringList folders{QString::fromUtf8(build_paths::pluginDir())};
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        folders << programDir << programDir + QStringLiteral("/plugins");
    }
    // Drops empty folder names, such as a plugin folder the build leaves blank.
    folders.removeAll(QString());
    return folders;
}

LoadedModule loadModule(const char *name)
{
    const QStringList folders = moduleFolders();
    QString error = QStringLiteral("looked in %1").arg(folders.join(QStringLiteral(", ")));
    for (const QString &folder : folders) {
        // QLibrary tries the platform's suffixes itself, so the path carries none.
        const QString path = QDir(folder).filePath(QString::fromUtf8(name));
        auto library = std::make_unique<QLibrary>(path);
        if (library->load())
            return {std::move(library)};
        // A module that is there but does not load says why.
        if (QFileInfo::exists(path + QStringLiteral(".so")))
            error = library->errorString();
    }
    qWarning("module %s not found: its features are off (%s)", name, qPrintable(error));
    return {};
}
} // namespace

QFunctionPointer moduleSymbol(const char *module, const char *symbol)
{
    std::lock_guard lock(modulesMutex());
    auto &modules = loadedModules();
    auto it = modules.find(module);
    if (it == modules.end())
        it = modules.emplace(module, loadModule(module)).first;
    if (!it->second.library)
        return nullptr;
    const QFunctionPointer function = it->second.library->resolve(symbol);
    if (!function)
        qWarning("module %s has no %s", module, symbol);
    return function;
}

} // namespace plat
