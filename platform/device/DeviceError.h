#pragma once

#include "platform/core/StringConstant.h"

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
inline constexpr plat::StringConstant kLocationErrorDomain = u"kCLErrorDomain";
inline constexpr plat::StringConstant kGeocoderErrorDomain = u"kCLErrorDomain.geocode";
inline constexpr plat::StringConstant kCaptureErrorDomain = u"AVFoundationErrorDomain";
inline constexpr plat::StringConstant kSpeechErrorDomain = u"IFlySpeechErrorDomain";
inline constexpr plat::StringConstant kPaymentErrorDomain = u"PaymentErrorDomain";

} // namespace plat
