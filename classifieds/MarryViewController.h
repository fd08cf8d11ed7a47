#pragma once

#include "classifieds/SampleListViewController.h"
#include "platform/core/Json.h"
#include "platform/core/StringConstant.h"

#include <memory>

namespace plat {
class ScrollView;
}
class SegListView;

// The dating list "婚恋交友": a two-segment bar ("找女朋友", "找男朋友") whose choice is only
// logged, 50 identical sample rows that each open the profile, and a publish button that does
// nothing. Nothing is sent.
class MarryViewController : public SampleListViewController {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"GroupCell";
    static constexpr int kRows = 50;

    MarryViewController();
    void viewDidLoad() override;

    std::shared_ptr<SegListView> segView() const { return segView_; }
    // The segment records handed to the bar ({"name", "firstClasss"}).
    const plat::JsonValue &segments() const { return segments_; }

    // Builds the segment bar.
    void seg();

protected:
    MarryViewController(const QString &title, const QString &first, const QString &second);
    void fillRow(GroupTableViewCell &cell) override { fillPublisherRow(cell); }
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    plat::JsonValue segments_;
    std::shared_ptr<SegListView> segView_;
};

// The lost-and-found list "失物招领": the dating list with the segments "我捡到" and "我丢失";
// a tapped row is only deselected (the rows carry nothing to open). Nothing opens this screen.
class LoseThingViewController : public MarryViewController {
public:
    LoseThingViewController();

protected:
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
};

// One fixed dating profile "婚恋交友": a photo and four header lines, then the sections
// "基本资料", "ta想寻找" and "联系方式" of fact lines.
class MarryDetailViewController : public FuUIViewViewController {
public:
    MarryDetailViewController();
    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    void loadTheMainScorllView();

private:
    std::shared_ptr<plat::ScrollView> mainScrollView_;
};
