#pragma once

#include "news/BannerListViewController.h"
#include "platform/core/StringConstant.h"

#include <QString>

#include <memory>

// The college list "大学城": a banner of sample pictures over 50 sample rows of five kinds. Row 0
// opens the college-town news, every other row the home of one sample school. It sends nothing;
// its pulls end after a second.
class CollogesViewController : public BannerListViewController {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"collegeCell";
    static constexpr int kRows = 50;

    CollogesViewController();
    ~CollogesViewController() override;

    void viewDidLoad() override;

    // The texts and picture of row `row`.
    struct RowContent {
        QString picture, upper, lower;
    };
    static RowContent rowContent(int row);
    // The short name the school homes are titled with.
    static QString sampleSchool();

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
};
