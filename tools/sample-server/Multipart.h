#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sample {

// Splits a multipart/form-data body by the boundary of its Content-Type header: the server's
// Request::form, and tests that read what a client sent. The parts' data share the body's bytes
// rather than copy them. Returns false (and no parts) when the header names no boundary or the body
// is not well formed.
bool parseMultipart(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts);

// The first part named `name`, or null.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name);

// The text (UTF-8) of the first part named `name`; empty when there is none.
QString partText(const QList<FormPart> &parts, const QString &name);

} // namespace sample
