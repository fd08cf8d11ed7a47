#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "ui/ImgWall.h"
#include "ui/PagedList.h"

#include <QJsonArray>

#include <memory>

class MyCommentCell;

// The reviews the signed-in user has written, paged by pulling; a tapped picture opens in the
// full-screen viewer.
class MyCommentListViewController : public FuUIViewViewController,
                                    public PagedList<QJsonArray>,
                                    public plat::TableViewDataSource,
                                    public plat::TableViewDelegate,
                                    public ImgWallDelegate {
public:
    MyCommentListViewController();
    ~MyCommentListViewController() override;

    void viewDidLoad() override;

    // Puts the pull-to-refresh header and footer on the list; both start at once and ask the
    // first page.
    void addHeaderView();
    // Asks the page `page` of the reviews.
    RequestOperation requestData(int page, ReadingCompletion completion);
    // Unused: a search button that does nothing.
    void loadTheNavButton();
    void searchTheNearBy() {}

    // The row of a review, built afresh (its frame's height is the row's height).
    std::shared_ptr<MyCommentCell> cellForReview(int row);

    void zoomThePic(const plat::ImagePtr &image) override;
    bool respondsToZoomThePic() const override { return true; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    void pageReplied(const plat::JsonValue &reply);

};
