#pragma once

#include <QString>

namespace testing_support {

struct KeyFiles {
    QString privatePem;
    QString publicPem;
};

// A fresh RSA key pair, written as PEM files into the test's app root only.
KeyFiles makeKeys(const QString &name);

} // namespace testing_support
