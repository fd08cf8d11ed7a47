#include "tools/sample-server/Multipart.h"

namespace sample {

namespace {

QByteArray parameter(const QByteArray &header, const QByteArray &key)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0 || piece.left(eq).trimmed().toLower() != key)
            continue;
        QByteArray v = piece.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// `length` bytes of `whole` from `from` on, sharing its bytes rather than copying them.
QByteArray slice(const QByteArray &whole, qsizetype from, qsizetype length)
{
    if (length <= 0)
        return {};
    QByteArray part = whole;
    QByteArray::DataPointer &bytes = part.data_ptr();
    bytes.ptr += from;
    bytes.size = length;
    return part;
}

} // namespace

bool parseMultipart(const QByteArray &contentType, const QByteArray &body, QList<FormPart> *parts)
{
    parts->clear();
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return false;
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > 200)
        return false;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray partEnd = "\r\n" + delimiter;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    QList<FormPart> out;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return false;
        const qsizetype next = body.indexOf(partEnd, headerEnd + 4);
        if (next < 0)
            return false;
        FormPart part;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(parameter(value, "name"));
                part.isFile = value.contains("filename=");
                if (part.isFile)
                    part.fileName = QString::fromUtf8(parameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.data = slice(body, headerEnd + 4, next - headerEnd - 4);
        out.append(part);
        pos = next + 2;
    }
    *parts = out;
    return true;
}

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
