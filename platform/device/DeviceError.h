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
inline constexpr plat::StringConstant kLocationErrorDomain = u"plat.device.location";
inline constexpr plat::StringConstant kGeocoderErrorDomain = u"plat.device.geocode";
inline constexpr plat::StringConstant kCaptureErrorDomain = u"plat.device.capture";
inline constexpr plat::StringConstant kSpeechErrorDomain = u"plat.device.speech";
inline constexpr plat::StringConstant kPaymentErrorDomain = u"plat.device.payment";
inline constexpr plat::StringConstant kShareErrorDomain = u"plat.device.share";
inline constexpr plat::StringConstant kPhotoErrorDomain = u"plat.device.photos";

} // namespace plat
