#pragma once

#include "ledger/HuTuHeadView.h"
#include "ledger/TmrDatePickView.h"
#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QList>
#include <QString>

#include <memory>

namespace plat {
class Button;
class SegmentedControl;
} // namespace plat

// The signed-in user's ledger for one month ("糊涂账"): the green header with the year, the
// month (a tap opens the month panel) and the month's expense and income totals, the segments
// "本月流水" (the flow, kind "0") and "欠款备忘" (the debts, kind "1"), the server's sections and
// rows of the shown kind, and "记一笔", which opens the entry screen.
//
// Every list comes from userBillList for the chosen month. A reply is filed under the kind and
// month it was asked for and replaces that list; a reply for a list asked again since (or
// emptied by a month choice) is dropped. Totals are read from their text, so they stay exact,
// and show two decimals. After a month choice the totals read "0" until that month's reply
// brings its own, and the other kind is asked again when its segment is next shown. On
// "refreshTheData" (object: the stored entry's state) the list of that entry's kind is asked
// again and shown.
class HuTuZhangViewController : public FuUIViewViewController,
                                public TmrDatePickViewDelegate,
                                public HuTuHeadViewDelegate,
                                public plat::TableViewDataSource,
                                public plat::TableViewDelegate {
public:
    HuTuZhangViewController();
    ~HuTuZhangViewController() override;

    void viewDidLoad() override;

    void getTheCurrentTime();
    // Asks the list of `kind` for the chosen month (no page number is sent).
    void requestData(const QString &kind, int currentPage);
    // The segments' action: 0 the flow, 1 the debts.
    void segClick(int index);
    void showTheTimeSelect();
    // "记一笔".
    void jizhang();
    void refreshTheData(const plat::Notification &notification);

    void selcetTheMoth() override;
    void confirmTheTime(const QString &time) override;

    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    QString titleForHeaderInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    // A total as the header shows it: the value's text as an exact decimal with two decimals
    // ("1234567.89", "1250.50"); "0.00" for a missing value.
    static QString totalText(const plat::JsonValue &value);
    // A row's amount: its value as a 32-bit float, rounded to whole yuan, with the sign.
    static QString amountText(const QString &sign, const plat::JsonValue &money);

    QString type() const { return type_; }
    QString time() const { return time_; }
    const QList<plat::JsonValue> &leftDataArray() const { return leftDataArray_; }
    const QList<plat::JsonValue> &rightDataArray() const { return rightDataArray_; }
    int leftCurrentPage() const { return leftCurrentPage_; }
    int rightCurrentPage() const { return rightCurrentPage_; }
    plat::JsonValue headDic() const { return headDic_; }
    std::shared_ptr<HuTuHeadView> hutuView() const { return hutuView_; }
    std::shared_ptr<plat::SegmentedControl> segment() const { return seg_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<plat::Button> button() const { return button_; }
    std::shared_ptr<TmrDatePickView> tmrDatePickView() const { return tmrDatePickView_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    const QList<plat::JsonValue> *shownList() const;
    void replied(const QString &kind, int serial, const plat::JsonValue &reply);
    void resetTotals();

    QString type_ = QStringLiteral("0");
    QString time_;
    QList<plat::JsonValue> leftDataArray_, rightDataArray_;
    int leftCurrentPage_ = 1, rightCurrentPage_ = 1;
    int leftTotalPage_ = 0, rightTotalPage_ = 0;
    // The number of the latest request of each list; older replies are dropped.
    int leftSerial_ = 0, rightSerial_ = 0;
    plat::JsonValue headDic_;
    std::shared_ptr<HuTuHeadView> hutuView_;
    std::shared_ptr<plat::SegmentedControl> seg_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::Button> button_;
    std::shared_ptr<TmrDatePickView> tmrDatePickView_;
    RequestOperation requestOperation_;
    Requests requests_;
};
