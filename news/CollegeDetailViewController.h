#pragma once

#include "news/HomePageLayout.h"
#include "ui/FuUIViewViewController.h"

#include <QString>

#include <memory>
#include <vector>

namespace plat {
class Button;
}

// The home of a school (`type` other than "2") or a district (`type` "2"), titled `cTitle`: a
// banner of sample pictures and four buttons opening the introduction, the notices (news kind
// "5", for a district "8"), the forum and the nearby services.
class CollegeDetailViewController : public FuUIViewViewController {
public:
    CollegeDetailViewController();
    ~CollegeDetailViewController() override;

    // Set by the opener before the view loads.
    QString cTitle() const { return cTitle_; }
    void setCTitle(const QString &title) { cTitle_ = title; }
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;
    void loadTheUI();
    // A button's action: opens what its tag stands for.
    void jumpToTheSecondClassViewController(plat::Button &button);

    bool isDistrict() const { return type_ == QLatin1String("2"); }

    const std::vector<std::shared_ptr<plat::Button>> &buttons() const { return buttons_; }
    const HomePageLayout &home() const { return home_; }

private:
    QString cTitle_;
    QString type_;
    HomePageLayout home_;
    std::vector<std::shared_ptr<plat::Button>> buttons_;
};
