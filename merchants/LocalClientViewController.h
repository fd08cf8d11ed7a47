#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <QList>

#include <memory>
#include <vector>

class HeadScrollView;
namespace plat {
class Button;
class ScrollView;
}

// "本地商家": a search field, the banner and a grid of merchant categories, three to a row, from
// act=category (`succeed` "000"), loaded once. A category opens the merchant list of its
// sub-categories. The search field only closes the keyboard.
class LocalClientViewController : public FuUIViewViewController, public plat::TextFieldDelegate {
public:
    LocalClientViewController();
    ~LocalClientViewController() override;

    void viewDidLoad() override;
    void requestData();
    void loadTheSubUIImageArray(const QList<plat::JsonValue> &imageArray, const QList<plat::JsonValue> &categoryArray);
    void theSearch();
    void search();
    void jumpToClientDetail(int tag);

    bool textFieldShouldReturn(plat::TextField &textField) override;

    // The tile area's height for n categories with the gap g.
    static double gridHeight(int count, double gap);

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::TextField> searchField() const { return searchField_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    const std::vector<std::shared_ptr<plat::Button>> &tiles() const { return tiles_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    QList<plat::JsonValue> dataArray_;
    QList<plat::JsonValue> imgArray_;
    std::shared_ptr<plat::TextField> searchField_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<HeadScrollView> banner_;
    std::vector<std::shared_ptr<plat::Button>> tiles_;
    RequestOperation requestOperation_;
    Requests requests_;
};
