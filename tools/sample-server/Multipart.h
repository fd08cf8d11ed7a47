#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sample {

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    QString fileName; // empty for a text part
    QByteArray contentType;
    QByteArray data;
    bool isFile = false;
};

// Splits a multipart/form-data body by the boundary of its Content-Type header. Returns false
// (and no parts) when the header names no boundary or the body is not well formed.
bool parseMultipart(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts);

// The first part named `name`, or null.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name);

// The text (UTF-8) of the first part named `name`; empty when there is none.
QString partText(const QList<FormPart> &parts, const QString &name);

} // namespace sample
