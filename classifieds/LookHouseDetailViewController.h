#pragma once

#include "classifieds/ClassifiedParts.h"
#include "platform/device/MapView.h"
#include "platform/view/WebView.h"
#include "ui/FuUIViewViewController.h"

#include <memory>
#include <vector>

class ClientBottomView;
class MyAnnotationView;
namespace plat {
class ScrollView;
struct Placemark;
}

// The detail page of one housing offer, all fixed sample content: pictures, title, date, price,
// facts, amenities, the estate, a map whose pin offers walking directions, the description page
// of the second web server and the contact bar. Nothing is sent to the application server.
class LookHouseDetailViewController : public FuUIViewViewController,
                                      public plat::MapViewDelegate,
                                      public plat::WebViewDelegate {
public:
    LookHouseDetailViewController();
    ~LookHouseDetailViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::MapView> mapView() const { return mapView_; }
    std::shared_ptr<MyAnnotationView> annotation() const { return annotation_; }
    std::shared_ptr<ClientBottomView> bottomView() const { return bottomView_; }
    float sumHeight() const { return sumHeight_; }

    // The sample content.
    static QString directionsTarget();
    static plat::LocationCoordinate2D mapCentre();

    void addTheRightBtn();
    void loadTheScrollView();
    // The bar button and the more row: they do nothing.
    void fav() {}
    void jumpToTheMore() {}
    // The pin's disclosure button: walking directions to the sample address.
    void jumpToDaohang();
    void openWalkingDirectionsToFixedAddress(const std::vector<plat::Placemark> &placemarks);

    std::shared_ptr<plat::AnnotationView> viewForAnnotation(plat::MapView &mapView,
                                                            const plat::AnnotationPtr &annotation) override;
    void webViewDidFinishLoad(plat::WebView &webView) override;

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::MapView> mapView_;
    std::shared_ptr<MyAnnotationView> annotation_;
    std::shared_ptr<ClientBottomView> bottomView_;
    float sumHeight_ = 0;
};
