#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/HeadSearchView.h"

#include <QList>

#include <memory>
#include <vector>

class HeadScrollView;
namespace plat {
class Button;
class ImageView;
class Label;
class PopoverView;
class ScrollView;
}

// "主页", the tile home page: a banner from act=initProgram, twelve tiles that open the local
// services, a search field that only logs and the "商家" drop-down of ten rows. The group-buy
// lists of act=preTeam are handed to the group-buy screen.
class FirstViewController : public plat::ViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate,
                            public HeadSearchViewDelegate {
public:
    static constexpr int kTiles = 12;

    FirstViewController();
    ~FirstViewController() override;

    void viewDidLoad() override;
    void theHeadSearchView();
    void loadTheUI();
    void theHead();
    void requestData();
    void rquestTheGroupCategoryClass();
    // The screen a tile opens (null for another tag).
    plat::ViewControllerPtr screenForTile(int tag) const;
    void jumpToTheSecondClassViewController(int tag);
    void selctTheClient();
    // The drop-down's dismissal.
    void popoverDidDismiss();

    void startSearchContent(const QString &text) override;

    // Caption and picture of tile i.
    static QString tileCaption(int tag);
    static QString tilePicture(int tag);

    const std::vector<std::shared_ptr<plat::Button>> &tiles() const { return tiles_; }
    const std::vector<std::shared_ptr<plat::Label>> &captions() const { return captions_; }
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    std::shared_ptr<HeadSearchView> searchView() const { return searchView_; }
    std::shared_ptr<plat::Button> clientButton() const { return clientButton_; }
    std::shared_ptr<plat::ImageView> arrowImg() const { return arrowImg_; }
    std::shared_ptr<plat::TableView> clientTable() const { return clientTable_; }
    std::shared_ptr<plat::PopoverView> clientPopView() const { return clientPopView_; }
    bool isDown() const { return isDown_; }
    const QList<plat::JsonValue> &imgArray() const { return imgArray_; }
    const plat::JsonValue &firstArray() const { return firstArray_; }
    const plat::JsonValue &sortArray() const { return sortArray_; }

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QList<plat::JsonValue> imgArray_;
    plat::JsonValue firstArray_;
    plat::JsonValue sortArray_;
    std::shared_ptr<plat::TableView> clientTable_;
    std::shared_ptr<plat::PopoverView> clientPopView_;
    std::shared_ptr<plat::ImageView> arrowImg_;
    std::shared_ptr<plat::Button> clientButton_;
    std::shared_ptr<HeadSearchView> searchView_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> banner_;
    std::vector<std::shared_ptr<plat::Button>> tiles_;
    std::vector<std::shared_ptr<plat::Label>> captions_;
    bool isDown_ = true;
    Requests requests_;
};

// "更多": the background picture alone.
class FifthViewController : public plat::ViewController {
public:
    void viewDidLoad() override;
};

// The background picture and a red button that does nothing.
class SecondViewController : public plat::ViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<plat::Button> button() const { return button_; }

private:
    std::shared_ptr<plat::Button> button_;
};
