#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace plat {

// The body of a multipart/form-data request (RFC 7578), built part by part.
class MultipartFormData {
public:
    MultipartFormData();

    // A file part: Content-Disposition with name and filename, and Content-Type.
    void appendPartWithFileData(const QByteArray &data, const QString &name, const QString &fileName,
                                const QString &mimeType);
    // A text part: Content-Disposition with the name only.
    void appendPartWithFormData(const QByteArray &data, const QString &name);

    const QByteArray &boundary() const { return boundary_; }
    QByteArray contentType() const; // "multipart/form-data; boundary=..."
    QByteArray body() const;        // every part and the closing boundary
    int partCount() const { return int(parts_.size()); }

private:
    struct Part {
        QByteArray headers;
        QByteArray data;
    };
    std::vector<Part> parts_;
    QByteArray boundary_;
};

} // namespace plat
