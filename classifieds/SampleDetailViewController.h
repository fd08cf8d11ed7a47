#pragma once

#include "ui/FuUIViewViewController.h"
#include "ui/WebPageFit.h"

#include <QRectF>

#include <memory>

namespace plat {
class ScrollView;
}
class ClientBottomView;

// The base of the details of fixed sample content: share and favourite buttons that do nothing,
// a white page (the classified pages' scroll view) holding the detail's fact block and under it
// the second web server's fixed page, and the contact bar below the page, given no contact data
// (it shows no contact lines and its buttons open nothing). Each time the page reports that it
// has loaded, the web view takes the page's height and the scroll view's content reaches 10
// points below it; a page that fails changes nothing.
class SampleDetailViewController : public FuUIViewViewController, public OverlaidPageDelegate {
public:
    ~SampleDetailViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<ClientBottomView> bottomView() const { return bottomView_; }
    // The y of the page in the scroll view: the height of everything above it.
    float sumHeight() const { return sumHeight_; }

    // Share and favourite: they do nothing.
    virtual void Share() {}
    void fav() {}

    void webViewDidFinishLoad(plat::WebView &webView) override;
    // A page that fails only takes down an overlay shown for it.

protected:
    SampleDetailViewController();

    virtual void addTheRightBtn();
    // Builds the page: the scroll view, the facts, the web page, the contact bar.
    void loadTheScrollView();
    // Lays the fact block out in the scroll view of width `width`, sets the sum height and
    // returns the web view's frame.
    virtual QRectF addFacts(double width) = 0;
    // Just before the page starts loading.
    virtual void willLoadThePage() {}
    // Gives the web view its page's height and the scroll view its content.
    void fitThePage();

    float sumHeight_ = 0;

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<ClientBottomView> bottomView_;
};
