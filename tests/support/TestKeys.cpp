/*
 * Makes a fresh 1024-bit RSA key pair for a test and stores it as two PEM files in the running
 * test's app root, named after `name` with "-private.pem" and "-public.pem". The key is written
 * into two memory BIOs, unencrypted for the private half, whose bytes are then copied into the
 * files. A file that cannot be opened is skipped, but its path is still returned.
 */
#include "tests/support/TestKeys.h"

#include "tests/support/TestSupport.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace testing_support {

namespace {
QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    // BIO_get_mem_data returns how many bytes the memory BIO holds and points `data` at them, so
    // the QByteArray copies the whole PEM text.
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, length);
}
} // namespace

KeyFiles makeKeys(const QString &name)
{
    EVP_PKEY *key = EVP_RSA_gen(1024);
    BIO *priv = BIO_new(BIO_s_mem());
    BIO *pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    KeyFiles files{appRoot() + "/" + name + "-private.pem", appRoot() + "/" + name + "-public.pem"};
    // Both halves share one write loop, pairing each path with the BIO that holds its text.
    for (auto [path, bio] : {std::pair{files.privatePem, priv}, std::pair{files.publicPem, pub}}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bioText(bio));
    }
    // The BIOs and the key are freed only after both files are written, because bioText reads from
    // the BIOs.
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return files;
}

} // namespace testing_support
