#pragma once

#include "app/FuUIViewViewController.h"

// One local (photographed) card of the card bag; for now only its input and title.
class MyLocalCardDetailViewController : public FuUIViewViewController {
public:
    QString cardId() const { return cardId_; }
    void setCardId(const QString &cardId) { cardId_ = cardId; }

    void viewDidLoad() override;

private:
    QString cardId_;
};
