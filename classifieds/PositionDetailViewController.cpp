/*
 * Lays out a fixed job offer from top to bottom in a scroll view, advancing a running y by each
 * element's height plus a gap, with the contact bar placed below it. Both description web views
 * start 15 high and load the same page. Each finished load fits its view to the page and sets that
 * view's flag. Until both flags are set, the content size grows to reach whichever page has
 * loaded. After that the company label and page move under the job page, so the final layout is
 * the same whichever load finishes last.
 */
#include "classifieds/PositionDetailViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "net/SecondServer.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/HUDHelpers.h"

PositionDetailViewController::PositionDetailViewController()
{
    setTitle(QStringLiteral("详情"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

PositionDetailViewController::~PositionDetailViewController() = default;

void PositionDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addTheRightBtn();
    loadTheScrollView();
}

void PositionDetailViewController::addTheRightBtn()
{
    // Both bar actions hold only a weak reference, so the buttons never keep the controller alive.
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

void PositionDetailViewController::loadTheScrollView()
{
    using namespace classified_parts;
    const double W = plat::Application::mainScreenBounds().width();
    const double Sw = W - 15;
    // This shared reference is passed as the delegate of both web views and of the contact bar.
    auto self = sharedSelf(this);

    scrollView_ = pageScrollView(*view());
    view()->addSubview(scrollView_);

    const QString title = QStringLiteral("诚聘程序员");
    // The title is measured at width Sw − 18 and up to 80 high. A long title wraps to two lines
    // and pushes everything below it down by its measured height.
    const QSizeF titleSize = textBoundingSizeWithFontSize(title, 15, QSizeF(Sw - 18, 80));
    auto titleLabel = label(QRectF(QPointF(9, 5), titleSize), title, plat::Color::blackColor(), 15);
    titleLabel->setNumberOfLines(2);
    titleLabel->setLineBreakMode(plat::LineBreakMode::WordWrap);
    scrollView_->addSubview(titleLabel);
    // The 10 is the title's top margin of 5 plus a gap of 5.
    double y = titleSize.height() + 10;

    auto clock = std::make_shared<plat::ImageView>(QRectF(9, y, 11, 11));
    clock->setImage(plat::Image::named(QStringLiteral("seconddetail_time")));
    scrollView_->addSubview(clock);
    scrollView_->addSubview(label(QRectF(20, y, 150, 11), QStringLiteral("发布时间:2014-06-05"), grey(), 10));
    // The date row is 11 high plus a 5 gap.
    y += 16;

    const auto separator = [this, Sw](double at) {
        auto line = std::make_shared<plat::ImageView>(QRectF(0, at, Sw, 1));
        line->setImage(plat::Image::named(QStringLiteral("line")));
        scrollView_->addSubview(line);
    };
    separator(y);
    y += 11;

    scrollView_->addSubview(label(QRectF(9, y, Sw - 18, 15), QStringLiteral("薪资面议"), plat::Color::rgb(227, 132, 7), 15));
    y += 25;
    scrollView_->addSubview(label(QRectF(9, y, Sw - 18, 15), QStringLiteral("公司名称：济南泉城网络科技有限公司"), grey(), 11));
    y += 25;
    scrollView_->addSubview(label(QRectF(9, y, Sw - 18, 15), QStringLiteral("公司地址：济南市历下区经十路9777号"), grey(), 11));
    y += 25;

    const QString conditions =
        QStringLiteral("招聘条件：招聘6人 | 学历不限 | 1-2年经验 | 只要女人 | 学历不限 | 1-2年经验 | 只要女人");
    // The conditions are measured up to 200 high at the label's width, and y advances by that
    // measured height plus 10.
    const double conditionsHeight = textBoundingSizeWithFontSize(conditions, 11, QSizeF(Sw - 18, 200)).height();
    auto conditionsLabel = label(QRectF(9, y, Sw - 18, conditionsHeight), conditions, grey(), 11);
    conditionsLabel->setLineBreakMode(plat::LineBreakMode::WordWrap);
    conditionsLabel->setNumberOfLines(4);
    scrollView_->addSubview(conditionsLabel);
    y += conditionsHeight + 10;

    const ItemGrid benefits = addTheHomeFurnishing(
        {"五险一金", "年底双薪", "交通补助", "洗衣机", "冰箱", "电视", "暖气", "空调"}, QPointF(9, y), true);
    scrollView_->addSubview(benefits.view);
    // The benefits grid is counted as 40 high plus a 10 gap before the separator.
    y += 40 + 10;
    separator(y);
    y += 11;

    scrollView_->addSubview(label(QRectF(9, y, Sw - 26, 15), QStringLiteral("|  职位描述"), plat::Color::blackColor(), 15));
    y += 25;
    const QUrl page(SecondServer::buyNeedToknowPageURL());
    // The 15-high frame is only a starting size. fitToPage resizes the view when its page finishes
    // loading.
    webView_ = std::make_shared<plat::WebView>(QRectF(9, y, Sw - 26, 15));
    webView_->setDelegate(self);
    webView_->setScrollEnabled(false);
    webView_->loadRequest(page);
    scrollView_->addSubview(webView_);
    y += 25;

    companyDetailLabel_ = label(QRectF(9, y, Sw - 26, 15), QStringLiteral("|  公司描述"), plat::Color::blackColor(), 15);
    scrollView_->addSubview(companyDetailLabel_);
    y += 25;
    companyWebView_ = std::make_shared<plat::WebView>(QRectF(9, y, Sw - 26, 15));
    companyWebView_->setDelegate(self);
    companyWebView_->setScrollEnabled(false);
    companyWebView_->loadRequest(page);
    scrollView_->addSubview(companyWebView_);
    // Everything laid out can be reached before the pages have loaded (or when one never does).
    reachDown(*scrollView_, companyWebView_->frame().bottom() + 5);

    bottomView_ = ClientBottomView::initWithFrame(QRectF(0, scrollView_->frame().bottom() + 7.5, W, 50),
                                                  plat::JsonValue(QJsonObject{{"", ""}}), true);
    bottomView_->setDelagate(self);
    view()->addSubview(bottomView_);
}

void PositionDetailViewController::webViewDidFinishLoad(plat::WebView &loaded)
{
    // Finished loads are matched by identity to one of the two web views. A load from any other
    // web view returns before touching the flags or the layout.
    if (&loaded == webView_.get()) {
        classified_parts::fitToPage(loaded);
        upWebLoadFinish_ = true;
    } else if (&loaded == companyWebView_.get()) {
        classified_parts::fitToPage(loaded);
        downWebLoadFinish_ = true;
    } else {
        return;
    }
    // Once both flags are set, the company section is moved under the job page's fitted height,
    // whichever page finished last.
    if (upWebLoadFinish_ && downWebLoadFinish_) {
        const double Sw = scrollView_->frame().width();
        // The label goes 5 below the job page's bottom. Its width becomes Sw − 18, wider than the
        // Sw − 26 it was laid out with.
        companyDetailLabel_->setFrame(QRectF(9, webView_->frame().bottom() + 5, Sw - 18, 15));
        QRectF company = companyWebView_->frame();
        // The company page keeps its fitted size and is moved to 15 below the label's top.
        company.moveTo(9, companyDetailLabel_->frame().y() + 15);
        companyWebView_->setFrame(company);
        // The content width equals the screen width minus 15, the same Sw used in the layout. The
        // height ends 5 below the moved company page.
        scrollView_->setContentSize(QSizeF(plat::Application::mainScreenBounds().width() - 15, company.bottom() + 5));
    } else {
        // A page that has grown is still reachable while the other one loads.
        classified_parts::reachDown(*scrollView_, loaded.frame().bottom() + 5);
    }
}
