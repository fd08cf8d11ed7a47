/*
 * Builds a multipart/form-data body: each append stores one part's header block and its data, and
 * body() joins the parts between boundary lines that use a random boundary chosen when the object
 * is made. Names, file names and the MIME type are altered so that they cannot end their header.
 */
#include "platform/net/MultipartFormData.h"

#include <QRandomGenerator>

namespace plat {

namespace {
// A name or file name inside a quoted header parameter: quotes and line breaks are escaped so
// that they cannot end the parameter or the header.
QByteArray quoted(const QString &text)
{
    // Works on the UTF-8 bytes one at a time, so non-ASCII bytes pass through unchanged; for
    // example the name a"b becomes "a%22b" with its surrounding quotes.
    QByteArray out;
    for (char c : text.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return '"' + out + '"';
}

QByteArray headerValue(const QString &text)
{
    QByteArray out = text.toUtf8();
    // Removing CR and LF keeps the MIME type on one header line: "text/plain\r\nX: y" becomes
    // "text/plainX: y".
    out.replace('\r', "").replace('\n', "");
    return out;
}
} // namespace

MultipartFormData::MultipartFormData()
{
    // Four random 32-bit words, each written as exactly 8 uppercase hex digits (0x1f becomes
    // "0000001F"), give "Boundary+" followed by 32 hex digits.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    boundary_ = "Boundary+";
    for (quint32 w : words)
        boundary_ += QByteArray::number(w, 16).rightJustified(8, '0').toUpper();
}

void MultipartFormData::appendPartWithFileData(const QByteArray &data, const QString &name,
                                               const QString &fileName, const QString &mimeType)
{
    Part part;
    part.headers = "Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName)
                   + "\r\nContent-Type: " + headerValue(mimeType) + "\r\n";
    part.data = data;
    parts_.push_back(std::move(part));
}

void MultipartFormData::appendPartWithFormData(const QByteArray &data, const QString &name)
{
    Part part;
    part.headers = "Content-Disposition: form-data; name=" + quoted(name) + "\r\n";
    part.data = data;
    parts_.push_back(std::move(part));
}

QByteArray MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

QByteArray MultipartFormData::body() const
{
    QByteArray out;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // One text part named a with data 1 gives "--B\r\nContent-Disposition: form-data;
        // name=\"a\"\r\n\r\n1\r\n--B--\r\n". The CRLF before each later boundary belongs to that
        // boundary, not to the data.
        out += (i == 0 ? "--" : "\r\n--") + boundary_ + "\r\n";
        out += parts_[i].headers;
        out += "\r\n";
        out += parts_[i].data;
    }
    // With no parts, the body is only the closing line "--B--\r\n".
    out += (parts_.empty() ? "--" : "\r\n--") + boundary_ + "--\r\n";
    return out;
}

} // namespace plat
