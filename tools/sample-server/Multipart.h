#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sample {

// Splits a recorded multipart/form-data body by the boundary of its Content-Type header, for
// tests that read what a client sent (the server's actions take Request::form, which the HTTP
// library splits on the live connection). Returns false (and no parts) when the header names no
// boundary or the body is not well formed.
bool parseMultipart(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts);

// The first part named `name`, or null.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name);

// The text (UTF-8) of the first part named `name`; empty when there is none.
QString partText(const QList<FormPart> &parts, const QString &name);

} // namespace sample
