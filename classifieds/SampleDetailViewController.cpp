/*
 * Builds a scrollable detail page: share and favourite bar buttons, then a scroll view whose top
 * block comes from the subclass's addFacts, a web view below it that loads the second server's
 * fixed page, and a contact bar under the scroll view. addFacts must set sumHeight_ and return the
 * web view's frame before the page loads, because fitThePage later sizes the scroll content from
 * sumHeight_ plus the fitted page height.
 */
#include "classifieds/SampleDetailViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "net/SecondServer.h"
#include "platform/core/Json.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/ScrollView.h"
#include "ui/ClientBottomView.h"

#include <QJsonObject>

SampleDetailViewController::SampleDetailViewController() { setEdgesForExtendedLayout(plat::RectEdgeNone); }
SampleDetailViewController::~SampleDetailViewController() = default;

void SampleDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addTheRightBtn();
    loadTheScrollView();
}

void SampleDetailViewController::addTheRightBtn()
{
    // Weak captures, because the bar items keep these closures and a strong pointer would keep the
    // controller alive with them.
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItems(classified_parts::shareAndFavItems(
        [weak] {
            if (auto self = weak.lock())
                self->Share();
        },
        [weak] {
            if (auto self = weak.lock())
                self->fav();
        }));
}

void SampleDetailViewController::loadTheScrollView()
{
    const double W = plat::Application::mainScreenBounds().width();
    scrollView_ = classified_parts::pageScrollView(*view());
    view()->addSubview(scrollView_);

    const QRectF page = addFacts(scrollView_->frame().width());
    webView_ = std::make_shared<plat::WebView>(page);
    willLoadThePage();
    webView_->loadRequest(QUrl(SecondServer::buyNeedToknowPageURL()));
    webView_->setDelegate(sharedSelf(this));
    webView_->setScrollEnabled(false);
    scrollView_->addSubview(webView_);

    // No contact data: one entry whose key and value are empty.
    bottomView_ = ClientBottomView::initWithFrame(QRectF(0, scrollView_->frame().bottom() + 7.5, W, 50),
                                                  plat::JsonValue(QJsonObject{{"", ""}}), false);
    view()->addSubview(bottomView_);
}

void SampleDetailViewController::webViewDidFinishLoad(plat::WebView &) { fitThePage(); }

void SampleDetailViewController::fitThePage()
{
    if (!webView_ || !scrollView_)
        return;
    const float height = classified_parts::fitToPage(*webView_);
    const double W = plat::Application::mainScreenBounds().width();
    // Example: with sumHeight_ at 300 and a fitted page of 800, the content is 1110 high, 10
    // points below the page, and as wide as the screen less 15.
    scrollView_->setContentSize(QSizeF(W - 15, double(sumHeight_) + height + 5 + 5));
}
