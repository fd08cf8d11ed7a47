/*
 * Replaces a file whole through a temporary file in its folder, and narrows an existing file's
 * mode to owner-only.
 */
#include "platform/core/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // A path with no file name, such as one ending in a slash, writes nothing.
    if (info.fileName().isEmpty())
        return false;
    // The temporary sits in the same folder, so the rename below stays within one file system.
    QByteArray temporary = QFile::encodeName(info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(".XXXXXX")));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // a new name, never a link: O_EXCL
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0; // whatever the umask
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop as a failure, so it cannot spin.
        written = n > 0;
        done += written ? n : 0;
    }
    written = written && ::fsync(fd) == 0;
    // The descriptor is closed even after a failed write, and a failed close fails the whole call.
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

void keepOwnerOnly(const QString &path)
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions ofThisUser = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser; // not the mode
    const QFileInfo info(path);
    // For example, a file at 0644 differs from owner-only and is set to 0600.
    if (info.isFile() && !info.isSymLink() && (info.permissions() & ~ofThisUser) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
}

} // namespace plat
