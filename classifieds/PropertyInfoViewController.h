#pragma once

#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"
#include "platform/core/Json.h"
#include "platform/view/TableView.h"

#include <memory>

class SegListView;

// The listing of one housing kind: a filter bar of four segments over the hub's filter lists (a
// choice is only logged), an optional banner, 50 fixed sample rows that each open the offer
// detail, and a publish button that opens the wanted-to-rent form for kind 4 ("求租房") and the
// rental form, titled "<kind>出租", for every other kind. Nothing is sent.
class PropertyInfoViewController : public FuUIViewViewController,
                                   public plat::TableViewDataSource,
                                   public plat::TableViewDelegate {
public:
    static constexpr int kRows = 50;
    static constexpr int kWantedKind = 4;

    PropertyInfoViewController();
    ~PropertyInfoViewController() override;

    // Inputs, set before the screen is shown.
    bool hasTheHeadView() const { return hasTheHeadView_; }
    void setHasTheHeadView(bool has) { hasTheHeadView_ = has; }
    QString titleName() const { return titleName_; }
    void setTitleName(const QString &name) { titleName_ = name; }
    QString classId() const { return classId_; }
    void setClassId(const QString &id) { classId_ = id; }
    int typeNumber() const { return typeNumber_; }
    void setTypeNumber(int number) { typeNumber_ = number; }
    // The filter lists (records with "name" and "minList"); absent until the hub's reply.
    plat::JsonValue rentArray() const { return rentArray_; }
    void setRentArray(const plat::JsonValue &list) { rentArray_ = list; }
    plat::JsonValue distanceArray() const { return distanceArray_; }
    void setDistanceArray(const plat::JsonValue &list) { distanceArray_ = list; }
    plat::JsonValue identityArray() const { return identityArray_; }
    void setIdentityArray(const plat::JsonValue &list) { identityArray_ = list; }
    plat::JsonValue roomArray() const { return roomArray_; }
    void setRoomArray(const plat::JsonValue &list) { roomArray_ = list; }

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<SegListView> segView() const { return segView_; }
    SampleRefresh *pager() const { return pager_.get(); }

    void seg();
    void theHeadView(const plat::JsonValue &array);
    void addTheRightBtn();
    void publishYourNeed();

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    bool hasTheHeadView_ = false;
    QString titleName_;
    QString classId_;
    int typeNumber_ = 0;
    plat::JsonValue rentArray_, distanceArray_, identityArray_, roomArray_;
    QStringList dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<SegListView> segView_;
    std::unique_ptr<SampleRefresh> pager_;
};
