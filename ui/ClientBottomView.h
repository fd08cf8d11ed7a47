#pragma once

#include "platform/core/Json.h"
#include "platform/view/View.h"

#include <QUrl>

#include <memory>

// Receives the job-offer bar's apply button. Optional (a no-op by default).
class ClientBottomViewDelegate {
public:
    virtual ~ClientBottomViewDelegate() = default;
    virtual void applyThePosition() {}
};

// The contact bar under a detail text: the contact's name and role and number (or, for a job
// offer, an apply button "申请职位"), and call and message buttons that hand the number to
// the platform as tel: and sms: URLs through Application::openURL. Only a checked number
// (digits, "+", "-" and spaces, at least one digit) is handed over; anything else opens nothing.
// A missing value shows as "(null)"; a record without any of the three shows no contact lines.
class ClientBottomView : public plat::View {
public:
    explicit ClientBottomView(const QRectF &frame);

    // `infoDic`: {"mobile", "contacts", "identity"}; `position` true gives the job-offer bar.
    static std::shared_ptr<ClientBottomView> initWithFrame(const QRectF &frame, const plat::JsonValue &infoDic,
                                                           bool position);

    std::shared_ptr<ClientBottomViewDelegate> delagate() const { return delagate_.lock(); }
    void setDelagate(std::weak_ptr<ClientBottomViewDelegate> delegate) { delagate_ = std::move(delegate); }
    QString mobile() const { return mobile_; }

    // Button actions. The call and message actions return whether a URL was handed over.
    bool callThelinkMan();
    bool messageThelinkMan();
    void applyThePosition();

    // The URL for a number under the scheme ("tel" or "sms"); invalid for an unchecked number.
    static QUrl phoneURL(const QString &scheme, const QString &number);

private:
    void build(const plat::JsonValue &infoDic, bool position);

    QString mobile_;
    std::weak_ptr<ClientBottomViewDelegate> delagate_;
};
