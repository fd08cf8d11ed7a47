#pragma once

#include "app/FuUIViewViewController.h"

// Table booking: makes the booking order, pays it through the payment entry (or confirms at
// once when it costs nothing) and confirms it when the payment hub posts "PayOrderTableSuccess".
class OrderTableDetailViewController : public FuUIViewViewController {
public:
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString tableTitle() const { return tableTitle_; }
    void setTableTitle(const QString &title) { tableTitle_ = title; }
    // The booking text sent with the order.
    QString content() const { return content_; }
    void setContent(const QString &content) { content_ = content; }

    void viewDidLoad() override;
    void submite();
    void payOrderTableSuccess();

private:
    QString clientId_, tableTitle_, content_, ordernum_, money_;
};
