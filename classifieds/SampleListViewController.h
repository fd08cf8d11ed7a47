#pragma once

#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/SampleRefresh.h"

#include <QStringList>

#include <memory>

class GroupTableViewCell;

// The base of the lists of fixed sample content: a plain table of identical GroupTableViewCell
// rows, 58 points high, filled only while the data array holds its placeholder "1", behind the
// pull-to-refresh header and footer of SampleRefresh, which ask nothing and end after a second.
// A list lays out its views when its view loads, calling the steps below in its own order, and
// fills its rows; the fills several lists share are here too.
class SampleListViewController : public FuUIViewViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
public:
    static constexpr double kRowHeight = 58;

    ~SampleListViewController() override;

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    const QStringList &dataArray() const { return dataArray_; }
    SampleRefresh *refresh() const { return refresh_.get(); }

    // The refreshes' data request: there is nothing to ask.
    void requestData() {}
    // The publish button's action; nothing unless a list says otherwise.
    virtual void publishYourNeed() {}

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    // The sample texts of the rows.
    static QString sampleCinema();
    static QString ticketText();
    static QString publisherText();
    static QString businessPhone();
    static QString businessAddress();

    // Row fills shared by several lists.
    // Cinema ticket: icon "yy.jpg", a cinema and the ticket line.
    static void fillCinemaRow(GroupTableViewCell &cell);
    // Second-hand: the cinema row with its price line placed by the measured widths of its texts.
    static void fillSecondHandRow(GroupTableViewCell &cell);
    // Dating and lost and found: the cinema row with the publisher line in small grey type.
    static void fillPublisherRow(GroupTableViewCell &cell);
    // Beauty and housekeeping: a business with its phone and address, no prices and no line.
    static void fillBusinessRow(GroupTableViewCell &cell);

protected:
    explicit SampleListViewController(QString reuseIdentifier);

    // The data array with its one placeholder.
    void addThePlaceholder();
    // The table at `frame`, plain, zero separator insets, `rows` rows; without `separators`
    // no separator lines. Added to the view.
    void addTable(const QRectF &frame, int rows, bool separators);
    // The refresh header and footer, both running at once.
    void addRefresh();
    // The publish button as the right bar item, calling publishYourNeed.
    void addTheRightBtn();

    // Fills a row (called only while the data array is not empty).
    virtual void fillRow(GroupTableViewCell &cell) = 0;
    // A tap on a row (nothing by default: the row stays selected).
    virtual void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath);

private:
    QString reuseIdentifier_;
    int rows_ = 0;
    QStringList dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::unique_ptr<SampleRefresh> refresh_;
};
