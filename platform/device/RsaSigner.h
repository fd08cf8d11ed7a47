#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// RSA with SHA-1 and PKCS #1 v1.5 padding (OpenSSL libcrypto, in the RSA module, loaded by the
// first key read; without the module no key is valid), signatures in standard base64.
// Keys are read from PEM text in memory or from a file and kept only in memory.

class RsaKey;

class RsaSigner {
public:
    // A private key in PEM (PKCS #8 or PKCS #1, unencrypted). Not valid when unreadable or when
    // the key check fails.
    static RsaSigner fromPem(const QByteArray &pem);
    static RsaSigner fromPemFile(const QString &path);

    RsaSigner(RsaSigner &&other) noexcept;
    RsaSigner &operator=(RsaSigner &&other) noexcept;
    ~RsaSigner();

    bool isValid() const { return key_ != nullptr; }
    QString errorString() const { return error_; }
    // The base64 signature of `data`; empty when the key is not valid or signing fails.
    QByteArray sign(const QByteArray &data) const;

private:
    RsaSigner() = default;
    RsaKey *key_ = nullptr;
    QString error_;
};

class RsaVerifier {
public:
    // An RSA public key in PEM ("BEGIN PUBLIC KEY").
    static RsaVerifier fromPem(const QByteArray &pem);
    static RsaVerifier fromPemFile(const QString &path);

    RsaVerifier(RsaVerifier &&other) noexcept;
    RsaVerifier &operator=(RsaVerifier &&other) noexcept;
    ~RsaVerifier();

    bool isValid() const { return key_ != nullptr; }
    QString errorString() const { return error_; }
    // Whether `base64Signature` is this key's signature of `data`. False for any bad input.
    bool verify(const QByteArray &data, const QByteArray &base64Signature) const;

private:
    RsaVerifier() = default;
    RsaKey *key_ = nullptr;
    QString error_;
};

} // namespace plat
