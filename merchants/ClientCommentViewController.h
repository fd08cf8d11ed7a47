/*
 * Declares the review list controller. It is the table's data source and delegate, a paged list
 * over a QJsonArray, and the image wall's delegate. The caller sets clientId, which goes into
 * every page request, and sTitle, which becomes every row's title. Both should be set before the
 * view loads.
 */
#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/ImgWall.h"
#include "ui/PagedList.h"

#include <QJsonArray>

#include <memory>

class MyCommentCell;

// "评价列表": the reviews of the merchant `clientId`, 15 a page, each row titled with the
// merchant's name `sTitle`; a tapped review picture opens in the full-screen viewer.
class ClientCommentViewController : public FuUIViewViewController,
                                    public PagedList<QJsonArray>,
                                    public plat::TableViewDataSource,
                                    public plat::TableViewDelegate,
                                    public ImgWallDelegate {
public:
    ClientCommentViewController();
    ~ClientCommentViewController() override;

    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString sTitle() const { return sTitle_; }
    void setSTitle(const QString &title) { sTitle_ = title; }

    void viewDidLoad() override;
    RequestOperation requestData(int page, ReadingCompletion completion);

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    void zoomThePic(const plat::ImagePtr &image) override;
    // Returning true tells the wall that zoomThePic is implemented here.
    bool respondsToZoomThePic() const override { return true; }

private:
    void pageReplied(const plat::JsonValue &reply);

    QString clientId_;
    QString sTitle_;
};
