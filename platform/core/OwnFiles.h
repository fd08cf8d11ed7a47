#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// Writes `bytes` as the whole of the file at `path`: a new file readable and writable by its owner
// only (0600), made in the same folder and renamed over the name. Whatever had the name (a link
// included) is replaced, never written through, and a reader sees the old content or the new, never
// half. False when it could not; the name is then as it was. Any thread.
bool replaceFile(const QString &path, const QByteArray &bytes);

// Makes the file at `path` owner-only (0600) when it is a regular file, not a link: for a file the
// app keeps that something else writes in place (QSettings, SQLite) or that the app moved there.
void keepOwnerOnly(const QString &path);

} // namespace plat
