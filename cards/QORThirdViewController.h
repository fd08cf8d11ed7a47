#pragma once

#include "cards/CardBoxView.h"
#include "cards/CardSearchView.h"
#include "cards/MemberCenterHeadView.h"
#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"

#include <QJsonArray>
#include <QStringList>

#include <memory>

namespace plat {
class PopoverView;
class SegmentedControl;
} // namespace plat

// The card bag tab ("卡包"): the signed-in user's cloud cards ("云卡", with the category,
// search and nearest-first bar) or local cards ("本地卡", with a search bar) in the card box,
// reloaded on every appearance. Tiles open their detail; pin, unpin and delete go to the
// server. The tab shell's login gate recognises the tab by this class. Only the reply of the
// latest list request is applied. A tile opens, pins and deletes as a card of the kind whose
// list it came from; a switch whose list does not come (a failure, an unreadable or refused
// reply, "暂无卡片") puts the segment and its bar back on the kind the box shows.
class QORThirdViewController : public plat::ViewController,
                               public MemberCenterHeadViewDelegate,
                               public CardSearchViewDeleaget,
                               public CardBoxViewDelegate,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate {
public:
    QORThirdViewController();
    ~QORThirdViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadTheSegMentView();
    void loadTheHeadView();
    void loadTheCardSearchView();
    void segClick(int index);
    void reuqestTheMemberCenterCard(const QString &text);
    void requestData(const QString &title);
    // Appends the source's records to the target from the last to the first.
    static void insertDataArrayUseArray(QJsonArray &target, const QJsonArray &source);

    void goToTheThressClasses(int tag) override;
    void searchTheText(const QString &text) override;
    void searchTheCardWithString(const QString &text) override;
    void jumpToTheMemberCardDetailView(const plat::JsonValue &record) override;
    void upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &card) override;
    void deleteTheCard(const plat::JsonValue &record) override;

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    int type() const { return type_; }
    bool isSeach() const { return isSeach_; }
    bool isClass() const { return isClass_; }
    const QJsonArray &distanceArray() const { return distanceArray_; }
    std::shared_ptr<plat::SegmentedControl> segmentControl() const { return segment_; }
    std::shared_ptr<MemberCenterHeadView> memberCenterView() const { return memberCenterView_; }
    std::shared_ptr<CardSearchView> cardSearchView() const { return cardSearchView_; }
    std::shared_ptr<CardBoxView> cardBoxView() const { return cardBoxView_; }
    std::shared_ptr<plat::TableView> classTableView() const { return classTableView_; }
    std::shared_ptr<plat::PopoverView> popView() const { return popView_; }

private:
    void reloadSegment();
    void cloudReplied(const plat::JsonValue &reply);
    void localReplied(const plat::JsonValue &reply);
    // Shows the records of kind `kind` (0 cloud, 1 local) in the box.
    void showCards(const QJsonArray &records, int kind);
    // Selects the segment of `kind` with its bar.
    void showSegment(int kind);
    // A list request that left the box as it was.
    void listKeptTheCards();
    // Sends a list request; its reply is handled only while it is the latest one.
    void sendList(const std::function<RequestOperation(ReadingCompletion)> &send,
                  void (QORThirdViewController::*handle)(const plat::JsonValue &));
    void pinAccepted(const QString &message);
    // A pin, unpin or delete of a card of kind `kind` that the server accepted, made in the box
    // while it shows that kind and in the nearest-first copy of the cloud cards.
    void cardChanged(const CardBoxChange &change, int kind);

    int type_ = 0;      // the segment selected
    int shownType_ = 0; // the kind of the cards in the box
    bool isSeach_ = false;
    bool isClass_ = false;
    QStringList classArray_;
    QJsonArray distanceArray_;
    std::shared_ptr<plat::SegmentedControl> segment_;
    std::shared_ptr<MemberCenterHeadView> memberCenterView_;
    std::shared_ptr<CardSearchView> cardSearchView_;
    std::shared_ptr<CardBoxView> cardBoxView_;
    std::shared_ptr<plat::TableView> classTableView_;
    std::shared_ptr<plat::PopoverView> popView_;
    Requests requests_;
    int listSerial_ = 0;
};
