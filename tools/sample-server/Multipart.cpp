/*
 * Splits a multipart/form-data body into named parts whose data share the body's storage instead
 * of copying it. readForm checks the media type with namesForm, takes the boundary parameter, then
 * walks from delimiter to delimiter. Each part's head is searched within a bounded window and
 * parsed by readPartHead, and its data is cut out with slice. Parts collect in a local list that
 * reaches the caller only after the closing delimiter. findPart and partText return the first part
 * with a given name.
 */
#include "tools/sample-server/Multipart.h"

#include <QByteArrayView>

namespace sample {

namespace {

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// The value of `key` among a header value's "; key=value" pieces, unquoted; null when absent.
QByteArrayView parameter(QByteArrayView header, QByteArrayView key)
{
    // Pieces are split on ';' and any piece without '=' is skipped. For `form-data; name="a";
    // filename="b.txt"` and key "filename", "form-data" and `name="a"` are passed over, and
    // `"b.txt"` is unquoted to b.txt.
    while (!header.isEmpty()) {
        const qsizetype semicolon = header.indexOf(';');
        const QByteArrayView piece = trimmed(semicolon < 0 ? header : header.first(semicolon));
        header = semicolon < 0 ? QByteArrayView() : header.sliced(semicolon + 1);
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0 || trimmed(piece.first(eq)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView v = trimmed(piece.sliced(eq + 1));
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.sliced(1, v.size() - 2);
        // A key that is found never reads as null, even with an empty value, so callers can tell
        // present-but-empty apart from absent.
        return v.isNull() ? QByteArrayView("", 0) : v;
    }
    return {};
}

// `length` bytes of `whole` from `from` on, sharing its bytes rather than copying them.
QByteArray slice(const QByteArray &whole, qsizetype from, qsizetype length)
{
    if (length <= 0)
        return {};
    // Copying only shares the body's reference-counted storage. Moving the copy's pointer and size
    // then narrows it to the window, so `from` 10 with `length` 5 covers bytes 10 to 14 and keeps
    // the body alive.
    QByteArray part = whole;
    QByteArray::DataPointer &bytes = part.data_ptr();
    bytes.ptr += from;
    bytes.size = length;
    return part;
}

// Reads a part's head (its lines, without the empty line that ends them) into `part`: every line a
// "name: value" field, and a form-data Content-Disposition with a name among them.
bool readPartHead(QByteArrayView head, FormPart *part)
{
    bool named = false;
    while (!head.isEmpty()) {
        const qsizetype end = head.indexOf("\r\n");
        const QByteArrayView line = end < 0 ? head : head.first(end);
        head = end < 0 ? QByteArrayView() : head.sliced(end + 2);
        const qsizetype colon = line.indexOf(':');
        // This rejects lines with no colon and lines with an empty field name.
        if (colon <= 0)
            return false;
        const QByteArrayView name = trimmed(line.first(colon));
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        if (name.compare("content-disposition", Qt::CaseInsensitive) == 0) {
            const qsizetype semicolon = value.indexOf(';');
            if (trimmed(semicolon < 0 ? value : value.first(semicolon)).compare("form-data", Qt::CaseInsensitive) != 0)
                return false;
            const QByteArrayView partName = parameter(value, "name");
            if (partName.isNull())
                return false;
            named = true;
            part->name = QString::fromUtf8(partName);
            const QByteArrayView fileName = parameter(value, "filename");
            // Through `parameter`, `filename=""` still counts as present, so such a part is a file
            // with an empty file name.
            part->isFile = !fileName.isNull();
            part->fileName = part->isFile ? QString::fromUtf8(fileName) : QString();
        } else if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
            part->contentType = value.toByteArray();
        }
    }
    return named;
}

} // namespace

bool namesForm(const QByteArray &contentType)
{
    const QByteArrayView type = trimmed(contentType);
    const qsizetype semicolon = type.indexOf(';');
    return trimmed(semicolon < 0 ? type : type.first(semicolon)).compare("multipart/form-data", Qt::CaseInsensitive) == 0;
}

FormShape readForm(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts)
{
    // Clearing first means every return other than Read leaves the caller's list empty.
    parts->clear();
    if (!namesForm(contentType))
        return FormShape::NotForm;
    const QByteArrayView boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > 200)
        return FormShape::Malformed;
    const QByteArray delimiter = "--" + boundary.toByteArray();
    // The CRLF before a delimiter belongs to the delimiter, so part data ends just before it.
    const QByteArray partEnd = "\r\n" + delimiter;
    const QByteArrayView bytes(body);
    qsizetype pos = bytes.indexOf(delimiter);
    if (pos < 0)
        return FormShape::Malformed;
    QList<FormPart> out;
    for (;;) {
        pos += delimiter.size();
        if (bytes.sliced(pos).startsWith("--"))
            break; // closing delimiter
        if (!bytes.sliced(pos).startsWith("\r\n"))
            return FormShape::Malformed;
        pos += 2;
        // The check comes before the head is read, so a 33rd part yields TooManyParts even if it
        // is well formed.
        if (out.size() == kMaxFormParts)
            return FormShape::TooManyParts;
        // The head ends within its bound, or the form is malformed: the search reads no further.
        const qsizetype headEnd = bytes.sliced(pos, std::min(bytes.size() - pos, kMaxPartHeadBytes + 4)).indexOf("\r\n\r\n");
        // The window is 1028 bytes. A 1024-byte head followed by its blank line just fits, while a
        // 1025-byte head pushes the terminator past the window.
        if (headEnd < 0)
            return FormShape::Malformed;
        FormPart part;
        if (!readPartHead(bytes.sliced(pos, headEnd), &part))
            return FormShape::Malformed;
        const qsizetype dataFrom = pos + headEnd + 4;
        const qsizetype next = bytes.indexOf(partEnd, dataFrom);
        if (next < 0)
            return FormShape::Malformed;
        part.data = slice(body, dataFrom, next - dataFrom);
        out.append(std::move(part));
        // This leaves `pos` on the delimiter's leading "--", which the loop then skips by
        // delimiter.size().
        pos = next + 2;
    }
    *parts = std::move(out);
    return FormShape::Read;
}

// With duplicate names the earliest part wins. The pointer refers into `parts` and stays valid
// only while that list is unchanged.
const FormPart *findPart(const QList<FormPart> &parts, const QString &name)
{
    for (const FormPart &p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString partText(const QList<FormPart> &parts, const QString &name)
{
    const FormPart *p = findPart(parts, name);
    return p ? QString::fromUtf8(p->data) : QString();
}

} // namespace sample
