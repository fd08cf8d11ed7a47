#pragma once

#include "app/FuUIViewViewController.h"

// My-card detail: tops up a stored-value card through the payment entry and confirms the top-up
// when the payment hub posts "ChongzhiForCardSuccess".
class MyCardDetailViewController : public FuUIViewViewController {
public:
    QString cardId() const { return cardId_; }
    void setCardId(const QString &id) { cardId_ = id; }
    QString cardTitle() const { return cardTitle_; }
    void setCardTitle(const QString &title) { cardTitle_ = title; }
    // The amount typed in the amount field.
    QString amount() const { return amount_; }
    void setAmount(const QString &amount) { amount_ = amount; }

    void viewDidLoad() override;
    // Makes the top-up order, then pays it.
    void recharge();
    void chongzhiSuccess();

private:
    QString cardId_, cardTitle_, amount_, ordernum_;
};
