#pragma once

#include "classifieds/SampleListViewController.h"
#include "classifieds/SecondMarkViewController.h"
#include "platform/core/Json.h"
#include "ui/FuUIViewViewController.h"
#include "ui/GroupTableViewCell.h"
#include "platform/core/StringConstant.h"

#include <memory>
#include <optional>

namespace plat {
class Button;
class ScrollView;
}
class HeadScrollView;

// The car information hub "汽车信息": a banner of shipped pictures over nine picture tiles; tiles
// 0 to 6 open the car list of kinds "1" to "7", tiles 7 and 8 a list of no kind. Nothing is sent.
class CarInfoViewController : public FuUIViewViewController {
public:
    CarInfoViewController();
    void viewDidLoad() override;

    static QString tileImage(int tag);
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }

    void loadTheUI();
    void jumpToTheSecondClassViewController(const plat::Button &tile);

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> banner_;
};

// A car list of one kind (`type` "1" to "7"): its title, a banner of shipped pictures for the
// kinds that have one, and 20 identical sample rows of the kind. Kind "1" rows open the news
// detail (with no id), kind "7" rows nothing (their phone buttons do nothing either), the others
// the car offer detail; kind "3" has a publish button that opens the used-car form. A list of no
// known kind shows nothing: no title and a table without a frame. Nothing is sent.
class CarNewsViewController : public SampleListViewController, public GroupTableViewCellDelaget {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";
    static constexpr int kRows = 20;

    struct Kind {
        QString title;
        std::optional<double> bannerHeight; // none: no banner
        bool publishes = false;
    };
    // The kind's title, banner and publish button; none for an unknown kind.
    static std::optional<Kind> kindFor(const QString &type);

    CarNewsViewController();

    // Set by the opener before the view loads; may stay unset.
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }

    // The banner over the rows, `height` high.
    void theHeadView(const plat::JsonValue &array, double height);
    void publishYourNeed() override;

    // The rows' phone button (kind "7"): it places no call.
    void callTheCompany(GroupTableViewCell &cell) override;
    bool respondsToCallTheCompany() const override { return true; }

protected:
    void fillRow(GroupTableViewCell &cell) override;
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString type_;
    std::shared_ptr<HeadScrollView> banner_;
};

// The car offer detail "详情": the second-hand offer's block with a car for sale.
class CarInfoDetailViewController : public SecondMarkDetailViewController {
public:
    static Offer carOffer();
    CarInfoDetailViewController();
};
