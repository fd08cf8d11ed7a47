#pragma once

#include "news/HomePageLayout.h"
#include "ui/FuUIViewViewController.h"

#include <QString>

#include <memory>
#include <vector>

namespace plat {
class Button;
}

// The community home, titled `t`: the home page of a school with its four buttons, which exist
// only when `t` is set (to any text). The introduction opens "小区简介", the notices news kind
// "8", the forum button the forum and the last the nearby services.
class CommityDetailViewController : public FuUIViewViewController {
public:
    CommityDetailViewController();
    ~CommityDetailViewController() override;

    // Set by the opener before the view loads; null leaves the home without buttons.
    QString t() const { return t_; }
    void setT(const QString &title) { t_ = title; }

    void viewDidLoad() override;
    void loadTheUI();
    void jumpToTheSecondClassViewController(plat::Button &button);

    const std::vector<std::shared_ptr<plat::Button>> &buttons() const { return buttons_; }
    const HomePageLayout &home() const { return home_; }

private:
    QString t_;
    HomePageLayout home_;
    std::vector<std::shared_ptr<plat::Button>> buttons_;
};
