// The RSA module: keys read from PEM, signing and checking with OpenSSL libcrypto, behind
// RsaBackend.h.
#include "platform/device/RsaBackend.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

QString lastOpenSslError()
{
    // Takes the earliest queued error and clears the rest, so the next failure starts from an
    // empty queue.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown error");
    // ERR_error_string_n truncates to the buffer and always ends the text with a terminator.
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using CtxPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// Compares the base key type, so only keys of the plain RSA type pass.
bool isRsa(EVP_PKEY *key) { return EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA; }

class OpenSslRsaKey : public plat::RsaKey {
public:
    // Takes ownership of the key and frees it in the destructor; copying is deleted so the key is
    // freed once.
    explicit OpenSslRsaKey(EVP_PKEY *key) : key_(key) {}
    ~OpenSslRsaKey() override { EVP_PKEY_free(key_); }
    OpenSslRsaKey(const OpenSslRsaKey &) = delete;
    OpenSslRsaKey &operator=(const OpenSslRsaKey &) = delete;

    // Signs with a SHA-1 digest and PKCS#1 v1.5 padding. The first final call, with a null buffer,
    // asks for the maximum length; the second writes the signature, which is then cut to the
    // length written. Any failed step clears the error queue and returns an empty array.
    QByteArray sign(const QByteArray &data) const override
    {
        CtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The key context is owned by ctx and goes with it.
        EVP_PKEY_CTX *pctx = nullptr;
        size_t length = 0;
        if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key_) != 1 ||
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
        return signature;
    }

    // Uses the same digest and padding as sign and is true only when every step returns 1. The
    // queue is cleared either way, so a bad signature leaves no error behind.
    bool verify(const QByteArray &data, const QByteArray &signature) const override
    {
        CtxPtr ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_PKEY_CTX *pctx = nullptr;
        const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key_) == 1 &&
                        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
                        EVP_DigestVerifyUpdate(ctx.get(), data.constData(), size_t(data.size())) == 1 &&
                        EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                              size_t(signature.size())) == 1;
        ERR_clear_error();
        return ok;
    }

private:
    EVP_PKEY *key_;
};

} // namespace

// The key returned passes to the caller. On failure the function returns null and writes the
// reason through error, which must not be null.
extern "C" Q_DECL_EXPORT plat::RsaKey *qorvane_rsa_private_key(const QByteArray &pem, QString *error)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    // With no callback, OpenSSL takes the last argument as the passphrase, so an encrypted key is
    // tried with an empty one, and one that needs a real passphrase fails here.
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>("")) : nullptr;
    if (!key) {
        *error = QStringLiteral("private key is NULL: ") + lastOpenSslError();
        return nullptr;
    }
    PkeyCtxPtr check(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    // Rejects keys that are not RSA and keys that fail OpenSSL's consistency check of the private
    // parts.
    if (!isRsa(key) || !check || EVP_PKEY_private_check(check.get()) != 1) {
        *error = QStringLiteral("private key check failed: ") + lastOpenSslError();
        // The check context is dropped before the key is freed. On success it goes at scope end,
        // after the key has passed to OpenSslRsaKey.
        check.reset();
        EVP_PKEY_free(key);
        return nullptr;
    }
    return new OpenSslRsaKey(key);
}

extern "C" Q_DECL_EXPORT plat::RsaKey *qorvane_rsa_public_key(const QByteArray &pem, QString *error)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    // Reads a public key block; a key of another type is reported with the same message.
    // EVP_PKEY_free accepts null, so one path frees in both cases.
    EVP_PKEY *key = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (!key || !isRsa(key)) {
        *error = QStringLiteral("public key is NULL: ") + lastOpenSslError();
        EVP_PKEY_free(key);
        return nullptr;
    }
    return new OpenSslRsaKey(key);
}
