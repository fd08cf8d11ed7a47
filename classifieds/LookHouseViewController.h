#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "ui/FuUIViewViewController.h"

#include <QStringList>

#include <memory>

class HeadScrollView;
namespace plat {
class Button;
class ScrollView;
}

// The housing hub "找房子": a banner of the server's pictures over nine tiles, one per housing
// kind. It asks "preHouse" once for the banner and the four filter lists, which it hands to every
// listing it opens (as they stand at the tap). A failed or refused reply changes nothing.
class LookHouseViewController : public FuUIViewViewController {
public:
    LookHouseViewController();
    ~LookHouseViewController() override;

    void viewDidLoad() override;

    // The nine kinds, in tile order.
    static const QStringList &titleArray();
    static QString tileImage(int tag);

    plat::JsonValue distanceArray() const { return distanceArray_; }
    plat::JsonValue indetifyArray() const { return indetifyArray_; }
    plat::JsonValue rentArray() const { return rentArray_; }
    plat::JsonValue roomArray() const { return roomArray_; }
    RequestOperation requesyOperation() const { return requesyOperation_; }
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<HeadScrollView> headView() const { return headView_; }

    void loadTheUI();
    void requestData();
    void loadTheHeadView(const plat::JsonValue &array);
    void jumpToTheSecondClassViewController(const plat::Button &tile);

private:
    void takeReply(const plat::JsonValue &reply);

    plat::JsonValue distanceArray_, indetifyArray_, rentArray_, roomArray_;
    RequestOperation requesyOperation_;
    Requests requests_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> headView_;
};
