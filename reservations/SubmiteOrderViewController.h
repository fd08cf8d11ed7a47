#pragma once

#include "app/FuUIViewViewController.h"

// The order submission screen "下单"; for now only its input and title.
class SubmiteOrderViewController : public FuUIViewViewController {
public:
    QString submiteOrderId() const { return submiteOrderId_; }
    void setSubmiteOrderId(const QString &id) { submiteOrderId_ = id; }

    void viewDidLoad() override;

private:
    QString submiteOrderId_;
};
