#pragma once

#include "net/LQHttpClient.h"
#include "platform/core/Json.h"
#include "ui/FuUIViewViewController.h"

#include <memory>

class HeadScrollView;
namespace plat {
class Button;
class ScrollView;
}

// The jobs hub "招聘": a banner of the server's pictures over four entries: career news, the
// resume centre and the full-time and part-time job lists (the same list). It asks "preEmploy"
// once for the banner; a failed or refused reply changes nothing.
class PositionViewController : public FuUIViewViewController {
public:
    PositionViewController();
    ~PositionViewController() override;

    void viewDidLoad() override;

    static QString entryTitle(int tag);
    static QString entryImage(int tag);
    static QString entrySubtitle();

    RequestOperation requestOperation() const { return requestOperation_; }
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<HeadScrollView> headView() const { return headView_; }

    void loadTheUI();
    void requestTheHeadImg();
    void loadTheHeadView(const plat::JsonValue &array);
    void jumpToTheSecondClassViewController(const plat::Button &entry);

private:
    RequestOperation requestOperation_;
    Requests requests_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> headView_;
};
