#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sample {

// How a body reads as a multipart/form-data form.
enum class FormShape {
    NotForm,      // its Content-Type names no such form
    Read,         // split into its parts
    Malformed,    // no boundary, a part cut short, a part's head without a name or past kMaxPartHeadBytes
    TooManyParts, // more than kMaxFormParts
};

// A form's parts, and the head of each (its lines before the empty line), at most.
constexpr qsizetype kMaxFormParts = 32;
constexpr qsizetype kMaxPartHeadBytes = 1024;
// What splitting a form holds at most besides the body it splits: the part records, each with its
// name, file name and content type read from a head of at most kMaxPartHeadBytes (the name and file
// name as UTF-16), and the list of them. The server counts what a split form holds, not this.
constexpr qsizetype kMaxFormParseBytes = kMaxFormParts * (qsizetype(sizeof(FormPart)) + 5 * kMaxPartHeadBytes);

// Whether a Content-Type names a multipart/form-data form.
bool namesForm(const QByteArray &contentType);

// Splits a multipart/form-data body by the boundary of its Content-Type header: the server's
// Request::form, and tests that read what a client sent. The parts' data share the body's bytes
// rather than copy them; their heads are read in place. Anything but Read leaves no parts.
FormShape readForm(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts);

// Whether readForm reads the body as a form.
inline bool parseMultipart(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts)
{
    return readForm(contentType, body, parts) == FormShape::Read;
}

// The first part named `name`, or null.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name);

// The text (UTF-8) of the first part named `name`; empty when there is none.
QString partText(const QList<FormPart> &parts, const QString &name);

} // namespace sample
