#pragma once

#include "classifieds/PublishFormViewController.h"

// The second-hand goods form "二手交易": title, description, price, region and the contact rows
// with the 个人/商家 choice, under a photo strip whose add tile does nothing; one "发布" button.
class SecondMarkPublishViewController : public PublishFormViewController {
public:
    SecondMarkPublishViewController();
};

// The used-car form "二手车": the car's region, category, registration year, mileage,
// description and price, then the contact rows; photo strip (add tile inert), "保存" and "发布".
class SecondCarPublishViewController : public PublishFormViewController {
public:
    SecondCarPublishViewController();
};
