#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QMap>
#include <QStringList>

// "我要举报": one of four reasons chosen with a tick, an optional other reason typed, and
// "提交", which reports the merchant `clientId` with act=feedback ("举报成功" on success).
class JuBaoViewController : public FuUIViewViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate {
public:
    static const QStringList &reasons();

    // The merchant reported.
    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    // {"index": the chosen reason's row, in decimal}.
    const QMap<QString, QString> &selectDic() const { return selectDic_; }
    // The other reason as typed.
    QString otherText() const { return otherText_; }
    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    RequestOperation requestOperation() const { return requestOperation_; }

    void viewDidLoad() override;
    void juBaoTheProduct();

    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString clientId_;
    QMap<QString, QString> selectDic_;
    QString otherText_;
    std::shared_ptr<plat::TableView> tableView_;
    RequestOperation requestOperation_;
    Requests requests_;
};
