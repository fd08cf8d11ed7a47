#pragma once

#include "app/FuUIViewViewController.h"
#include "net/LQHttpClient.h"

// Merchant detail: asks the server for the merchant `clientId` and keeps the reply.
class QORClientDetailViewController : public FuUIViewViewController {
public:
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    // The detail reply, once it has come with status "200".
    const plat::JsonValue &dic() const { return dic_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    void viewDidLoad() override;

private:
    QString clientId_;
    plat::JsonValue dic_;
    RequestOperation requestOperation_;
};
