#pragma once

#include <QString>

namespace plat {

// An error of a device service: a domain, a code within it and a text for people.
struct DeviceError {
    QString domain;
    int code = 0;
    QString localizedDescription;

    bool isNull() const { return domain.isEmpty() && code == 0; }
};

// Error domains of the device services.
inline const QString kLocationErrorDomain = QStringLiteral("kCLErrorDomain");
inline const QString kGeocoderErrorDomain = QStringLiteral("kCLErrorDomain.geocode");
inline const QString kCaptureErrorDomain = QStringLiteral("AVFoundationErrorDomain");
inline const QString kSpeechErrorDomain = QStringLiteral("IFlySpeechErrorDomain");
inline const QString kPaymentErrorDomain = QStringLiteral("PaymentErrorDomain");

} // namespace plat
