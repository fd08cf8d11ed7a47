/*
 * Builds the housekeeping list and its detail page. The list screen puts a 35-point strip of class
 * labels across the top and a table of kRows rows below it, headed by the sample banner, with
 * pull-to-refresh. A label's tap recolours the strip through refreshTheListView, and a row tap
 * pushes a new detail screen. The detail screen adds a share button and lays a headline and date
 * into the scroll view. It shows a progress overlay before its page loads and hands the finished
 * load to layOutAfterPageLoad.
 */
#include "classifieds/HouseServiceViewController.h"

#include "classifieds/BeautyViewControllers.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/HeadScrollView.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

HouseServiceViewController::HouseServiceViewController() : SampleListViewController(kReuseIdentifier)
{
    setTitle(QStringLiteral("家政服务"));
}

QStringList HouseServiceViewController::classNames()
{
    // Three names repeat, but each label gets its own index as its tag. Tapping one "保姆" therefore
    // highlights only that label, because refreshTheListView compares tags, not text.
    return {"搬家", "保洁清洗", "保姆", "月嫂", "管道疏通", "保姆", "月嫂", "管道疏通"};
}

void HouseServiceViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The array is emptied before the strip is built, so it holds exactly this strip's labels,
    // which refreshTheListView walks.
    labelArray_.clear();
    theClassScrollView(classNames());
    addThePlaceholder();
    const QRectF screen = plat::Application::mainScreenBounds();
    // The table starts under the 35-point strip, and its height takes the strip and 64 more points
    // off the screen. On a 667-point screen that is 667 - 64 - 35 = 568.
    addTable(QRectF(0, 35, screen.width(), screen.height() - 64 - 35), kRows, true);
    banner_ = sampleListBanner();
    listView()->setTableHeaderView(banner_);
    addRefresh();
}

void HouseServiceViewController::theClassScrollView(const QStringList &names)
{
    const double W = plat::Application::mainScreenBounds().width();
    // Each label is a fifth of the screen wide, so five show at once and the content is C times
    // the name count. On a 375-point screen C = 75, and eight names give 600 points to scroll.
    const double C = W / 5;
    classScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, 35));
    classScrollView_->setBackgroundColor(plat::Color::whiteColor());
    classScrollView_->setShowsHorizontalScrollIndicator(false);
    classScrollView_->setShowsVerticalScrollIndicator(false);
    classScrollView_->setContentSize(QSizeF(C * names.size(), 35));
    view()->addSubview(classScrollView_);
    auto weak = weakSelf(this);
    for (int i = 0; i < names.size(); ++i) {
        auto label = UILabelHUIAddtion::labelWithFrame(QRectF(C * i, 0, C, 35), plat::Color::clearColor(), 1);
        label->setFont(plat::Font::systemFontOfSize(15));
        // The tag is the label's index, and refreshTheListView matches the tapped view's tag
        // against it.
        label->setTag(i);
        label->setText(names.at(i));
        // Index 0 starts in the same blue that refreshTheListView gives a chosen label.
        label->setTextColor(i == 0 ? plat::Color::rgb(0, 0, 255) : plat::Color::blackColor());
        label->setUserInteractionEnabled(true);
        // The recognizer holds only a weak reference, so the label does not keep the controller
        // alive, and a tap after the controller has gone does nothing.
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &tap) {
            if (auto self = weak.lock())
                self->refreshTheListView(tap);
        }));
        labelArray_.push_back(label);
        classScrollView_->addSubview(label);
    }
}

void HouseServiceViewController::refreshTheListView(plat::GestureRecognizer &tap)
{
    auto tapped = tap.view();
    // A recognizer with no view leaves every colour as it was.
    if (!tapped)
        return;
    for (const auto &label : labelArray_)
        label->setTextColor(label->tag() == tapped->tag() ? plat::Color::rgb(0, 0, 255) : plat::Color::blackColor());
}

void HouseServiceViewController::rowTapped(plat::TableView &, const plat::IndexPath &)
{
    // Without a navigation controller the tap opens nothing.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<HouseServiceDetailViewController>(), true);
}

HouseServiceDetailViewController::HouseServiceDetailViewController() = default;

void HouseServiceDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addTheRightBtn();
    setTitle(QStringLiteral("家政服务"));
    loadTheScrollView();
}

void HouseServiceDetailViewController::addTheRightBtn()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(AllUI::getTheBarButtonItemImg(
        QStringLiteral("shoucang.png"),
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->Share();
        },
        QSizeF(25, 25)));
}

void HouseServiceDetailViewController::Share() { qInfo("Share"); }

QRectF HouseServiceDetailViewController::addFacts(double W)
{
    auto scroll = scrollView();
    // The whole scroll view, and everything later added to it, is drawn at 70 % opacity.
    scroll->setAlpha(0.7);
    headlineLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(0, 5, W, 20), plat::Color::clearColor(), 1);
    headlineLabel_->setTextColor(plat::Color::blackColor());
    headlineLabel_->setFont(plat::Font::systemFontOfSize(13));
    headlineLabel_->setText(QStringLiteral("家政服务走进社区 金牌月嫂保姆上门服务"));
    scroll->addSubview(headlineLabel_);
    const QRectF headline = headlineLabel_->frame();
    dateLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(0, headline.bottom() + 5, headline.width(), 15),
                                                   plat::Color::clearColor(), 1);
    dateLabel_->setTextColor(plat::Color::grayColor());
    dateLabel_->setFont(plat::Font::systemFontOfSize(10));
    dateLabel_->setText(QStringLiteral("2014年12月06日"));
    scroll->addSubview(dateLabel_);
    const QRectF date = dateLabel_->frame();
    // The sum is the headline (20), the date (15) and three 5-point gaps: 20 + 5 + 5 + 15 + 5 =
    // 50. This equals the y of the returned frame, since the date's bottom is 45.
    sumHeight_ = float(headline.height() + 5 + 5 + date.height() + 5);
    // The returned frame starts 5 points below the date, is as wide as W and is 200 points high.
    return QRectF(0, date.bottom() + 5, W, 200);
}

// The overlay goes over the whole view before the page starts loading.
void HouseServiceDetailViewController::willLoadThePage() { showProgressOverlay(view(), QString(), 2); }

void HouseServiceDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    // layOutAfterPageLoad gets the member that holds the web view, and fitThePage as the step it
    // runs for this screen.
    layOutAfterPageLoad(*this, &HouseServiceDetailViewController::webView,
                        [](HouseServiceDetailViewController &s, plat::WebView &) { s.fitThePage(); });
}
