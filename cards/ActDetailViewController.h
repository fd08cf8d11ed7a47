#pragma once

#include "app/FuUIViewViewController.h"

// Activity detail: pays a deposit or the full price through the payment entry and confirms it
// when the payment hub posts "PayActDingjinSuccess" or "PayActQuanKuanSuccess".
class ActDetailViewController : public FuUIViewViewController {
public:
    QString actId() const { return actId_; }
    void setActId(const QString &id) { actId_ = id; }
    QString actTitle() const { return actTitle_; }
    void setActTitle(const QString &title) { actTitle_ = title; }
    QString imgUrl() const { return imgUrl_; }
    void setImgUrl(const QString &url) { imgUrl_ = url; }

    void viewDidLoad() override;
    // Makes the deposit (`fullPayment` false) or full-payment order, then pays it.
    void fonfirmMonet(bool fullPayment);
    void dingjinSuccess();
    void quanKuanSuccess();

private:
    void confirm(const QString &status, const QString &progressText);
    QString actId_, actTitle_, imgUrl_, ordernum_;
};
