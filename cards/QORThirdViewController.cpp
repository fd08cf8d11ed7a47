#include "cards/QORThirdViewController.h"

#include "cards/MemberCenterHeadView.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"

QORThirdViewController::QORThirdViewController() = default;
QORThirdViewController::~QORThirdViewController() = default;

void QORThirdViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::whiteColor());
    memberCenterView_ = MemberCenterHeadView::initWithFrame(
        QRectF(0, 64, plat::Application::mainScreenBounds().width(), 55));
    view()->addSubview(memberCenterView_);
}

void QORThirdViewController::viewWillAppear(bool animated)
{
    plat::ViewController::viewWillAppear(animated);
    memberCenterView_->refreshTheInfo();
}
