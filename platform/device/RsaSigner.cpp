/*
 * Builds RSA signers and verifiers from PEM text or files using key readers looked up in the
 * qorvane_rsa module, and converts between base64 and the raw-byte signatures RsaKey works with.
 * Each object owns its RsaKey and deletes it. A null key marks the object invalid, and error_ says
 * why. Moves hand the key over, so only one object deletes a given key.
 */
#include "platform/device/RsaSigner.h"

#include "platform/core/Module.h"
#include "platform/device/RsaBackend.h"

#include <QFile>

#include <string.h>

#include <utility>

namespace plat {

namespace {
// On an open failure it sets *error and returns empty. A readable but empty file also returns
// empty, with *error untouched, and the callers report that as "empty key file".
QByteArray readKeyFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read key file %1").arg(path);
        return {};
    }
    return file.readAll();
}

// Reads a key through the RSA module; null with `*error` set when it cannot.
RsaKey *readRsaKey(bool privateKey, const QByteArray &pem, QString *error)
{
    // Static locals mean the module is looked up once, on the first key read. A null result stays
    // null for the rest of the process.
    static const auto readPrivate = moduleFunction<RsaKeyReader>("qorvane_rsa", kRsaPrivateKeyReaderName);
    static const auto readPublic = moduleFunction<RsaKeyReader>("qorvane_rsa", kRsaPublicKeyReaderName);
    const RsaKeyReader read = privateKey ? readPrivate : readPublic;
    if (!read) {
        *error = QStringLiteral("RSA module qorvane_rsa not found: no keys can be read");
        return nullptr;
    }
    return read(pem, error);
}
} // namespace

RsaSigner RsaSigner::fromPem(const QByteArray &pem)
{
    RsaSigner signer;
    signer.key_ = readRsaKey(true, pem, &signer.error_);
    return signer;
}

RsaSigner RsaSigner::fromPemFile(const QString &path)
{
    QString error;
    QByteArray pem = readKeyFile(path, &error);
    if (pem.isEmpty()) {
        RsaSigner signer;
        signer.error_ = error.isEmpty() ? QStringLiteral("empty key file") : error;
        return signer;
    }
    RsaSigner signer = fromPem(pem);
    // Wipes the buffer holding the private key text read from the file once fromPem has parsed it.
    explicit_bzero(pem.data(), size_t(pem.size()));
    return signer;
}

RsaSigner::RsaSigner(RsaSigner &&other) noexcept : key_(other.key_), error_(std::move(other.error_))
{
    other.key_ = nullptr;
}

// Swapping hands this object's old key to `other`, and other's destructor then deletes it.
RsaSigner &RsaSigner::operator=(RsaSigner &&other) noexcept
{
    std::swap(key_, other.key_);
    std::swap(error_, other.error_);
    return *this;
}

RsaSigner::~RsaSigner() { delete key_; }

QByteArray RsaSigner::sign(const QByteArray &data) const
{
    if (!key_)
        return {};
    const QByteArray signature = key_->sign(data);
    return signature.isEmpty() ? QByteArray() : signature.toBase64();
}

RsaVerifier RsaVerifier::fromPem(const QByteArray &pem)
{
    RsaVerifier verifier;
    verifier.key_ = readRsaKey(false, pem, &verifier.error_);
    return verifier;
}

RsaVerifier RsaVerifier::fromPemFile(const QString &path)
{
    QString error;
    const QByteArray pem = readKeyFile(path, &error);
    if (pem.isEmpty()) {
        RsaVerifier verifier;
        verifier.error_ = error.isEmpty() ? QStringLiteral("empty key file") : error;
        return verifier;
    }
    return fromPem(pem);
}

RsaVerifier::RsaVerifier(RsaVerifier &&other) noexcept : key_(other.key_), error_(std::move(other.error_))
{
    other.key_ = nullptr;
}

RsaVerifier &RsaVerifier::operator=(RsaVerifier &&other) noexcept
{
    std::swap(key_, other.key_);
    std::swap(error_, other.error_);
    return *this;
}

RsaVerifier::~RsaVerifier() { delete key_; }

bool RsaVerifier::verify(const QByteArray &data, const QByteArray &base64Signature) const
{
    if (!key_ || base64Signature.isEmpty())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(base64Signature, QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside standard base64 aborts decoding, so a malformed signature returns
    // false instead of verifying partly decoded bytes.
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    return key_->verify(data, decoded.decoded);
}

} // namespace plat
