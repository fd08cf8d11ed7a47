#pragma once

#include "app/FuUIViewViewController.h"

// Binding a physical card ("0") or recommending a local card ("1"); for now only its inputs
// and title.
class BindViewController : public FuUIViewViewController {
public:
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    QString cId() const { return cId_; }
    void setCId(const QString &cId) { cId_ = cId; }
    QString cardId() const { return cardId_; }
    void setCardId(const QString &cardId) { cardId_ = cardId; }

    void viewDidLoad() override;

private:
    QString type_, cId_, cardId_;
};
