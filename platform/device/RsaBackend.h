#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// RSA keys as the RSA module gives them (the module holds the OpenSSL code and is loaded the
// first time a key is read). RSA with SHA-1 and PKCS #1 v1.5 padding; signatures are raw bytes
// here. Only Qt Core types cross this line.
class RsaKey {
public:
    virtual ~RsaKey() = default;
    // The signature of `data` with a private key; empty when signing fails.
    virtual QByteArray sign(const QByteArray &data) const = 0;
    // Whether `signature` is this public key's signature of `data`.
    virtual bool verify(const QByteArray &data, const QByteArray &signature) const = 0;
};

// The entry points the module exports: a key read from PEM text, or null with `*error` set.
// Private keys are checked; public keys must be RSA keys.
using RsaKeyReader = RsaKey *(*)(const QByteArray &pem, QString *error);
inline constexpr char kRsaPrivateKeyReaderName[] = "qorvane_rsa_private_key";
inline constexpr char kRsaPublicKeyReaderName[] = "qorvane_rsa_public_key";

} // namespace plat
