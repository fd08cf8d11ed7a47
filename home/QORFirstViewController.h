#pragma once

#include "account/FirstMessageViewController.h"
#include "home/HomeStrips.h"
#include "home/NavbarView.h"
#include "home/RegionView.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/HeadScrollView.h"

#include <QList>

#include <memory>

namespace plat {
class BadgeView;
class Button;
class ScrollView;
} // namespace plat

// The home tab's root screen: the bar (city, search, messages, "+"), and a page of the chosen
// city from the `index` action: banner, category tiles ending in "更多", the hidden hot merchant
// strip and the "猜你喜欢" rows. Every appearance asks `index`; only the first reply after load
// or a city change builds the page, later ones refresh the unread count and download address.
// The "猜你喜欢" rows are kept with their titles bounded as names (StoredValue), so opening a row's
// card costs the same whatever the title's length in the reply.
// A city change asks once: at once while the screen shows, else at its next appearance.
class QORFirstViewController : public plat::ViewController,
                               public FirstMessageViewControllerDelegate,
                               public NavbarViewDelegate,
                               public RegionViewDelegate,
                               public ClassScrollViewDelegate,
                               public HotClientViewDelegate,
                               public HeadScrollViewDelegate,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate {
public:
    QORFirstViewController();
    ~QORFirstViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reuqestData();
    void loadTheMainScrollView(const plat::JsonValue &reply);

    // The list header's "更多": asks the tab shell for the nearby tab.
    void jumpToTheMoreList();
    void changTheCityNow(const plat::Notification &notification);
    // Observer of "TheCount": the integer value of the object is the unread count.
    void refreshTheCount(const plat::Notification &notification);
    void readTheMessage(int count) override;
    void navbarClick(int code) override;

    void addTheRegionName(const QString &name, const QString &regionId) override;
    void changeCurrentCity() override;
    void goToTheClassController(int index) override;
    void goToTheClientDetail(int index) override;
    void jumpToTheActivityDetailFromFirstPage(const plat::JsonValue &record) override;

    void requestTheRegionWithCity(const QString &city);
    void pushTheRegionView(const plat::JsonValue &list);
    void jumpToCity();
    void jumpToSearch();
    void jumpToYUYin();
    void message();
    void scanTheCode();
    void showTheView();
    void hiddenTheView();
    void buttonClick(int tag);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForHeaderInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    std::shared_ptr<NavbarView> navBarView() const { return navBarView_; }
    std::shared_ptr<plat::Button> messageButton() const;
    std::shared_ptr<plat::BadgeView> messageBadge() const;
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<HeadScrollView> headImageView() const { return headImageView_; }
    std::shared_ptr<ClassScrollView> classScrollView() const { return classScrollView_; }
    std::shared_ptr<HotClientView> hotClientView() const { return hotClientView_; }
    std::shared_ptr<plat::TableView> youLikeTableView() const { return youLikeTableView_; }
    // The "+" menu's panel and its backdrop while the menu is open.
    std::shared_ptr<plat::View> ClassView() const { return ClassView_; }
    std::shared_ptr<plat::View> bgView() const { return bgView_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    plat::JsonValue dic() const { return dic_; }
    int infoNumber() const { return infoNumber_; }
    bool isFirst() const { return isFirst_; }
    // How many times the page has been built.
    int buildCount() const { return buildCount_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    void indexReplied(const plat::JsonValue &reply, int generation);
    void push(const plat::ViewControllerPtr &screen);
    void presentDismissOnlyLogin();

    std::shared_ptr<NavbarView> navBarView_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<HeadScrollView> headImageView_;
    std::shared_ptr<plat::View> secondBgView_;
    std::shared_ptr<ClassScrollView> classScrollView_;
    std::shared_ptr<HotClientView> hotClientView_;
    std::shared_ptr<plat::TableView> youLikeTableView_;
    std::shared_ptr<plat::View> bgView_, ClassView_;
    QList<plat::JsonValue> dataArray_;
    plat::JsonValue dic_;
    // The tiles and merchants as drawn: a tap opens the record it was drawn from.
    plat::JsonValue shownTypes_, shownClients_;
    int infoNumber_ = 0;
    bool isFirst_ = true;
    int generation_ = 0; // grows with each city change
    int buildCount_ = 0;
    RequestOperation requestOperation_;
    Requests requests_;
};
