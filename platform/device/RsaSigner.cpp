#include "platform/device/RsaSigner.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace plat {

namespace {
EVP_PKEY *pkey(void *key) { return static_cast<EVP_PKEY *>(key); }

QString lastOpenSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

QByteArray readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read key file %1").arg(path);
        return {};
    }
    return file.readAll();
}

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using CtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

bool isRsa(EVP_PKEY *key) { return EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA; }
} // namespace

RsaSigner RsaSigner::fromPem(const QByteArray &pem)
{
    RsaSigner signer;
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>("")) : nullptr;
    if (!key) {
        signer.error_ = QStringLiteral("private key is NULL: ") + lastOpenSslError();
        return signer;
    }
    PkeyCtxPtr check(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    if (!isRsa(key) || !check || EVP_PKEY_private_check(check.get()) != 1) {
        signer.error_ = QStringLiteral("private key check failed: ") + lastOpenSslError();
        EVP_PKEY_free(key);
        return signer;
    }
    signer.key_ = key;
    return signer;
}

RsaSigner RsaSigner::fromPemFile(const QString &path)
{
    QString error;
    QByteArray pem = readFile(path, &error);
    if (pem.isEmpty()) {
        RsaSigner signer;
        signer.error_ = error.isEmpty() ? QStringLiteral("empty key file") : error;
        return signer;
    }
    RsaSigner signer = fromPem(pem);
    OPENSSL_cleanse(pem.data(), size_t(pem.size()));
    return signer;
}

RsaSigner::RsaSigner(RsaSigner &&other) noexcept : key_(other.key_), error_(std::move(other.error_))
{
    other.key_ = nullptr;
}

RsaSigner &RsaSigner::operator=(RsaSigner &&other) noexcept
{
    std::swap(key_, other.key_);
    std::swap(error_, other.error_);
    return *this;
}

RsaSigner::~RsaSigner() { EVP_PKEY_free(pkey(key_)); }

QByteArray RsaSigner::sign(const QByteArray &data) const
{
    if (!key_)
        return {};
    CtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_PKEY_CTX *pctx = nullptr;
    size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha1(), nullptr, pkey(key_)) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSignUpdate(ctx.get(), data.constData(), size_t(data.size())) != 1 ||
        EVP_DigestSignFinal(ctx.get(), nullptr, &length) != 1) {
        ERR_clear_error();
        return {};
    }
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length) != 1) {
        ERR_clear_error();
        return {};
    }
    signature.resize(qsizetype(length));
    return signature.toBase64();
}

RsaVerifier RsaVerifier::fromPem(const QByteArray &pem)
{
    RsaVerifier verifier;
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    EVP_PKEY *key = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key || !isRsa(key)) {
        verifier.error_ = QStringLiteral("public key is NULL: ") + lastOpenSslError();
        EVP_PKEY_free(key);
        return verifier;
    }
    verifier.key_ = key;
    return verifier;
}

RsaVerifier RsaVerifier::fromPemFile(const QString &path)
{
    QString error;
    const QByteArray pem = readFile(path, &error);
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

RsaVerifier::~RsaVerifier() { EVP_PKEY_free(pkey(key_)); }

bool RsaVerifier::verify(const QByteArray &data, const QByteArray &base64Signature) const
{
    if (!key_ || base64Signature.isEmpty())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(base64Signature, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    CtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_PKEY_CTX *pctx = nullptr;
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha1(), nullptr, pkey(key_)) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
                    EVP_DigestVerifyUpdate(ctx.get(), data.constData(), size_t(data.size())) == 1 &&
                    EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                                          size_t(decoded.decoded.size())) == 1;
    ERR_clear_error();
    return ok;
}

} // namespace plat
