#pragma once

#include "net/LQHttpClient.h"
#include "news/DrivingCell.h"
#include "platform/core/Json.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"

#include <QList>

#include <memory>

// "法律咨询": legal-advice providers near the stored position, 15 a page (moreList, state "1"),
// paged by ListPager. Each row shows the provider's photo, name, title, company and a strip of
// its own page; the phone button offers the provider's number in an action sheet and dials it
// through the application. A provider without a usable number offers nothing.
class LegalAdviceViewController : public FuUIViewViewController,
                                  public PagedList<>,
                                  public plat::TableViewDataSource,
                                  public plat::TableViewDelegate,
                                  public DrivingCellDelegate,
                                  public plat::ActionSheetDelegate {
public:
    LegalAdviceViewController();
    ~LegalAdviceViewController() override;

    void viewDidLoad() override;

    // The number offered by the last sheet.
    QString tel() const { return tel_; }
    int totalePage() const { return pager_ ? pager_->totalPage() : 0; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    void call(DrivingCell &cell) override;
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;

protected:
    // What differs in the designated-driver twin: the title, the list's state and the second line.
    virtual QString screenTitle() const;
    virtual QString listState() const;
    virtual QString secondLine(const plat::JsonValue &record) const;

private:
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);

    QString tel_;
};
