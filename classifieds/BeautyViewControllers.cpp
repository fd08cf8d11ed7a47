/*
 * Builds the three beauty screens without any network traffic. The hub lays five tagged tiles on a
 * scroll view under a banner, and a tile's tag picks the next screen. The list screen is given a
 * kind string before it loads, and shows a search field, a banner header and sample rows that each
 * open the detail. The detail stacks its fact labels using measured text heights.
 */
#include "classifieds/BeautyViewControllers.h"

#include "classifieds/ClassifiedParts.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"

// Asks for a banner 76 points high for the sample lists.
std::shared_ptr<HeadScrollView> sampleListBanner()
{
    return HeadScrollView::sampleBanner(76);
}

BeautyPersonViewController::BeautyPersonViewController()
{
    setTitle(QStringLiteral("丽人"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

QString BeautyPersonViewController::tileImage(int tag)
{
    static const char *const images[] = {"beauty_news", "beauty_fashion", "beauty_body", "beauty_nail", "beauty_street"};
    // The bounds check makes any tag outside 0 to 4 give an empty name instead of reading past the
    // table.
    return tag >= 0 && tag < 5 ? QString::fromLatin1(images[tag]) : QString();
}

QString BeautyPersonViewController::tileTitle(int tag)
{
    static const char *const titles[] = {"丽人咨询", "街拍时尚", "美容美体", "美人美甲", "时裳街"};
    return tag >= 0 && tag < 5 ? QString::fromUtf8(titles[tag]) : QString();
}

QString BeautyPersonViewController::tileText() { return QStringLiteral("时间掌控能力，知识水平，现场解决问题的能力"); }

void BeautyPersonViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    loadTheUI();
}

void BeautyPersonViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    scrollView_ = AllUI::addHubScrollView(*view(), H - 150);

    banner_ = HeadScrollView::sampleBanner();
    banner_->setAutoresizingMask(plat::FlexibleBottomMargin);
    view()->addSubview(banner_);

    auto weak = weakSelf(this);
    for (int i = 0; i < 5; ++i) {
        auto tile = plat::Button::buttonWithType(plat::ButtonType::Custom);
        // Tiles sit 67 apart from y = 15, so tiles 0 to 4 start at 15, 82, 149, 216 and 283.
        tile->setFrame(QRectF(5, 67 * i + 15, 310, 55));
        // jumpToTheSecondClassViewController reads this tag to choose the next screen.
        tile->setTag(i);
        tile->setImage(plat::Image::named(tileImage(i)), plat::ControlStateNormal);
        tile->setAutoresizingMask(plat::FlexibleRightMargin);
        tile->addTarget(
            [weak](plat::Control &control) {
                if (auto self = weak.lock())
                    self->jumpToTheSecondClassViewController(static_cast<plat::Button &>(control));
            },
            plat::ControlEventTouchUpInside);
        // The texts start at x = 73, to the right of the tile's image, and are W − 103 wide.
        tile->addSubview(classified_parts::label(QRectF(73, 12, W - 103, 20), tileTitle(i), plat::Color::whiteColor(), 15));
        tile->addSubview(classified_parts::label(QRectF(73, 32, W - 103, 14), tileText(), plat::Color::whiteColor(), 12));
        scrollView_->addSubview(tile);
    }
    scrollView_->setContentSize(QSizeF(W, 283));
}

void BeautyPersonViewController::jumpToTheSecondClassViewController(const plat::Button &tile)
{
    const int tag = int(tile.tag());
    plat::ViewControllerPtr next;
    // Tag 0 opens the news list of kind "3". Tags 1 to 4 open the service list whose kind is the
    // tag as text: tag 2 gives "2" and the title 美容美体. Any other tag pushes nothing.
    if (tag == 0) {
        auto news = std::make_shared<LocalNewsViewController>();
        news->setType(QStringLiteral("3"));
        next = news;
    } else if (tag >= 1 && tag <= 4) {
        auto list = std::make_shared<BeautyFaceViewController>();
        list->setType(QString::number(tag));
        next = list;
    } else {
        return;
    }
    // Without a navigation controller the built screen is dropped.
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}

BeautyFaceViewController::BeautyFaceViewController() : SampleListViewController(kReuseIdentifier) {}

QString BeautyFaceViewController::titleForType(const QString &type)
{
    static const struct {
        const char *type, *title;
    } kinds[] = {{"1", "时尚街拍"}, {"2", "美容美体"}, {"3", "美人美甲"}, {"4", "时尚街"}};
    // A linear lookup over the four kinds; an unknown kind falls through to an empty title.
    for (const auto &kind : kinds)
        if (type == QLatin1String(kind.type))
            return QString::fromUtf8(kind.title);
    return QString();
}

void BeautyFaceViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    const QString title = titleForType(type_);
    // An empty title (unknown kind) leaves the title unchanged.
    if (!title.isEmpty())
        setTitle(title);
    theSearch();
    addThePlaceholder();
    const QRectF screen = plat::Application::mainScreenBounds();
    // The table starts at y = 30, just below the search field (y 5, 25 high), and its height is
    // the screen height less those 30 points and 64 more.
    addTable(QRectF(0, 30, screen.width(), screen.height() - 64 - 30), kRows, true);
    banner_ = sampleListBanner();
    listView()->setTableHeaderView(banner_);
    addRefresh();
}

void BeautyFaceViewController::theSearch()
{
    searchField_ = classified_parts::addKeyboardClosingSearch(view(), sharedSelf(this));
}

bool BeautyFaceViewController::textFieldShouldReturn(plat::TextField &)
{
    view()->endEditing(true);
    return true;
}

void BeautyFaceViewController::rowTapped(plat::TableView &, const plat::IndexPath &)
{
    // Every row opens the same sample detail; the tapped index is not used.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<BeautyFaceDetailViewController>(), true);
}

QString BeautyFaceDetailViewController::sampleTitle() { return QStringLiteral("丽人美容会所 专业减肥塑形 首次体验五折优惠"); }
QString BeautyFaceDetailViewController::sampleCompany() { return QStringLiteral("丽人美容会所"); }

BeautyFaceDetailViewController::BeautyFaceDetailViewController() { setTitle(QStringLiteral("详情")); }

QRectF BeautyFaceDetailViewController::addFacts(double W)
{
    using namespace classified_parts;
    auto scroll = scrollView();
    // The title is measured at width W − 18 and at most 80 high, and is shown on up to two wrapped
    // lines.
    const QSizeF B = textBoundingSizeWithFontSize(sampleTitle(), 15, QSizeF(W - 18, 80));
    auto title = label(QRectF(QPointF(9, 15), B), sampleTitle(), plat::Color::blackColor(), 15);
    title->setNumberOfLines(2);
    title->setLineBreakMode(plat::LineBreakMode::WordWrap);
    scroll->addSubview(title);

    // Each line is placed 10 below the previous one. With B.height = 36 and C.height = 13, the
    // lines start at: category 61, company 107 (the category line borrows the title's height),
    // area 130, contact 153, heading 176.
    const double categoryY = 15 + B.height() + 10;
    scroll->addSubview(label(QRectF(9, categoryY, 150, B.height()), QStringLiteral("类别：减肥"), grey(), 13));

    const QString company = QStringLiteral("企业名称：") + sampleCompany();
    const QSizeF C = textSizeWithFontSize(company, 11);
    const double companyY = categoryY + B.height() + 10;
    scroll->addSubview(label(QRectF(QPointF(9, companyY), C), company, grey(), 11));
    const double areaY = companyY + C.height() + 10;
    scroll->addSubview(label(QRectF(9, areaY, W - 34 - C.width(), C.height()), QStringLiteral("所在区域：国际会展中心"), grey(), 11));
    const double contactY = areaY + C.height() + 10;
    scroll->addSubview(label(QRectF(9, contactY, W - 34 - C.width(), C.height()),
                             QStringLiteral("联系方式：13805310000"), grey(), 11));
    const double headingY = contactY + C.height() + 10;
    scroll->addSubview(label(QRectF(9, headingY, W - 26, 15), QStringLiteral("|  详细信息"), plat::Color::blackColor(), 15));
    // The details start 25 below the heading (its height of 15 plus a gap of 10). With the numbers
    // above that is 201, and the returned frame begins there.
    sumHeight_ = float(headingY + 25);
    return QRectF(9, sumHeight_, W - 26, 15);
}
