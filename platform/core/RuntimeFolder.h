#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace plat {

// Qt's runtime folder (XDG_RUNTIME_DIR) for a start outside a login session (a container, a
// service, su), which names none: `folder`, made owner-only as Qt requires. Without one, every
// QGuiApplication, even one that never opens a window, warns and makes a folder of its own in the
// temporary folder. Called before the application object; a session's own folder is kept. False
// when `folder` cannot be made (Qt, started anyway, makes its own).
inline bool useRuntimeFolderIfNone(const QString &folder)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return true;
    const bool made = QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    return made;
}

} // namespace plat
