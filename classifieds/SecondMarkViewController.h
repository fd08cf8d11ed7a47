#pragma once

#include "classifieds/SampleDetailViewController.h"
#include "classifieds/SampleListViewController.h"
#include "platform/core/StringConstant.h"

// The second-hand list "二手交易平台": 50 identical sample offers, each opening the detail, and a
// publish button that opens the second-hand goods form. Nothing is sent.
class SecondMarkViewController : public SampleListViewController {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"GroupCell";
    static constexpr int kRows = 50;

    SecondMarkViewController();
    void viewDidLoad() override;
    void publishYourNeed() override;

protected:
    void fillRow(GroupTableViewCell &cell) override { fillSecondHandRow(cell); }
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
};

// The offer detail "详情": a picture strip, the title, the time, the price and a place line over
// the fixed page. The car offer detail shows the same block with its own texts.
class SecondMarkDetailViewController : public SampleDetailViewController {
public:
    struct Offer {
        QString title; // wrapped over at most two lines
        QString place; // the line under the price
    };
    static Offer secondHandOffer();

    SecondMarkDetailViewController();

protected:
    explicit SecondMarkDetailViewController(Offer offer);
    QRectF addFacts(double width) override;

private:
    Offer offer_;
};
