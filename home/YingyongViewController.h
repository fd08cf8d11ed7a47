#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/TableViewCell.h"
#include "ui/FuUIViewViewController.h"
#include "ui/PagedList.h"
#include "platform/core/StringConstant.h"

#include <QList>

#include <memory>

namespace plat {
class ImageView;
class Label;
}

// A featured application's row: its icon (rounded), name and description.
class YingyongCell : public plat::TableViewCell {
public:
    YingyongCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<YingyongCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> yingyongIcon() const { return yingyongIcon_; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> introduceLabel() const { return introduceLabel_; }

private:
    void build();
    std::shared_ptr<plat::ImageView> yingyongIcon_;
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> introduceLabel_;
};

// "精品应用": the featured applications of act=applist, 15 a page through ListPager; a tap
// hands the record's `ios` address to the system, but only an http, https or app store
// ("itms-apps") address with a host.
class YingyongViewController : public FuUIViewViewController,
                               public PagedList<>,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"cell1";

    YingyongViewController();
    ~YingyongViewController() override;

    void viewDidLoad() override;

    // Whether a server address may be opened.
    static bool mayOpen(const QString &address);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    RequestOperation requestData(int page, ReadingCompletion completion);
    void pageReplied(const plat::JsonValue &reply);

};
