#pragma once

#include "news/LegalAdviceViewController.h"

// "代驾": the designated drivers near the stored position (moreList, state "0"); the legal-advice
// list with the driving years ("驾龄:%d年") as its second line.
class DesignDrivingViewController : public LegalAdviceViewController {
protected:
    QString screenTitle() const override;
    QString listState() const override;
    QString secondLine(const plat::JsonValue &record) const override;
};
