/*
 * Implements the dating list, its lost-and-found variant and a fixed dating profile. The
 * constructors build two segment records from the given names and pass the reuse identifier to the
 * shared list base. viewDidLoad then adds the placeholder, the segment bar, the table, the refresh
 * control and the publish button, in that order. The only behaviour the variant overrides is the
 * row tap: dating rows push a new profile, while lost-and-found rows are only deselected. The
 * profile stacks labels down a scroll view and takes its content height from the last fact label.
 */
#include "classifieds/MarryViewController.h"

#include "classifieds/ClassifiedParts.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/SegListView.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// A segment record with placeholder drop-down rows, which the bar (no drop-down) never shows.
QJsonObject marrySegment(const QString &name)
{
    // Each segment carries the same two drop-down rows, "不限" and "最新发布", under the keys the bar
    // reads.
    return QJsonObject{{"name", name},
                       {"firstClasss", QJsonArray{QJsonObject{{"name", QStringLiteral("不限")}},
                                                  QJsonObject{{"name", QStringLiteral("最新发布")}}}}};
}
} // namespace

MarryViewController::MarryViewController()
    : MarryViewController(QStringLiteral("婚恋交友"), QStringLiteral("找女朋友"), QStringLiteral("找男朋友"))
{
}

MarryViewController::MarryViewController(const QString &title, const QString &first, const QString &second)
    : SampleListViewController(kReuseIdentifier), segments_(QJsonArray{marrySegment(first), marrySegment(second)})
{
    setTitle(title);
}

void MarryViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addThePlaceholder();
    seg();
    const QRectF screen = plat::Application::mainScreenBounds();
    // Added after the bar: it covers the bar below its segment row.
    addTable(QRectF(0, 33, screen.width(), screen.height() - 64), kRows, false);
    addRefresh();
    addTheRightBtn();
}

void MarryViewController::seg()
{
    // The bar gets the whole screen bounds as its frame. This is why the table, added afterwards,
    // lies over it below the segment row.
    segView_ = SegListView::initWithFrame(plat::Application::mainScreenBounds(), segments_, 0, true, false);
    // A segment choice only logs the record it passes; the list itself does not change.
    segView_->setListBlock([](const plat::JsonValue &record) { classified_parts::logChoice(record); });
    view()->addSubview(segView_);
}

void MarryViewController::rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // The row is deselected before the push, so it is not left highlighted when the user comes
    // back.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<MarryDetailViewController>(), true);
}

LoseThingViewController::LoseThingViewController()
    : MarryViewController(QStringLiteral("失物招领"), QStringLiteral("我捡到"), QStringLiteral("我丢失"))
{
}

void LoseThingViewController::rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // This replaces the push in MarryViewController::rowTapped, so lost-and-found rows open
    // nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

MarryDetailViewController::MarryDetailViewController() { setEdgesForExtendedLayout(plat::RectEdgeNone); }

void MarryDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("婚恋交友"));
    loadTheMainScorllView();
}

void MarryDetailViewController::loadTheMainScorllView()
{
    using classified_parts::label;
    const QRectF screen = plat::Application::mainScreenBounds();
    // The scroll view is inset 8 on every side. Its height removes 64 for the bars and 16 for the
    // top and bottom insets.
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(8, 8, screen.width() - 16, screen.height() - 64 - 16));
    mainScrollView_->setBackgroundColor(plat::Color::whiteColor());
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    const double W = mainScrollView_->frame().width();

    auto photo = std::make_shared<plat::ImageView>(QRectF(8, 8, 75, 64));
    photo->setImage(plat::Image::named(QStringLiteral("y.jpg")));
    mainScrollView_->addSubview(photo);

    // The text column starts at x 91 (8 + 75 + 8, just right of the photo). It spans the width
    // that is left minus the photo, the gap and an 8 margin on each side.
    const double lineWidth = W - 16 - 75 - 8;
    mainScrollView_->addSubview(label(QRectF(91, 8, lineWidth, 15), QStringLiteral("泉城小雨"), plat::Color::blackColor(), 13));
    const struct {
        double y;
        QString text;
    } headerLines[] = {{23, QStringLiteral("25岁  Dorvik市   本科25岁  Dorvik市   本科")},
                       {38, QStringLiteral("标语：爱情如水，无色无味，冷软自知")},
                       {53, QStringLiteral("个人发布")}};
    for (const auto &line : headerLines) {
        auto l = label(QRectF(91, line.y, lineWidth, 15), line.text, classified_parts::grey(), 10);
        l->setNumberOfLines(2);
        l->setLineBreakMode(plat::LineBreakMode::WordWrap);
        mainScrollView_->addSubview(l);
    }

    const struct {
        QString header;
        QStringList facts;
    } sections[] = {
        {QStringLiteral("基本资料"),
         {"年龄：25", "所在地区：北京昌平", "身高：170cm", "学历：大专", "住房：以后再告诉你", "星座：双鱼座", "属相：蛇",
          "职业：软件工程师/房地产/装饰", "收入：5000-7000", "婚姻状态：未婚", "有无小孩：有", "是否想要小孩:以后再告诉你",
          "恋爱类型：公务员类型"}},
        {QStringLiteral("ta想寻找"),
         {"年龄：25", "所在地区：北京昌平", "身高：170cm", "学历：大专", "婚姻：未婚", "子女：没有", "住房：别墅",
          "收入：过万/月"}},
        {QStringLiteral("联系方式"),
         {"电话：13805310000", "qq：1234567890", "Msn: xiaoyu@example.com", "邮箱：xiaoyu@example.com"}},
    };
    // The first section header goes at 78, 6 below the photo's bottom at 72 (8 + 64).
    double y = 78;
    double lastFact = y;
    for (const auto &section : sections) {
        auto header = label(QRectF(8, y, W - 16, 20), section.header, plat::Color::blackColor(), 13);
        header->setBackgroundColor(plat::Color::rgb(230, 243, 252));
        mainScrollView_->addSubview(header);
        for (int k = 1; k <= section.facts.size(); ++k) {
            // Each fact sits 20 below the one before, starting 20 below its header. Worked: the
            // first header is at 78 and its 13 facts end at 338, so the next header is at 363. Its
            // 8 facts end at 523, the third header is at 548, and its 4 facts end at 628.
            lastFact = y + 20 * k;
            mainScrollView_->addSubview(
                label(QRectF(8, lastFact, W - 16, 20), section.facts.at(k - 1), plat::Color::blackColor(), 10));
        }
        y = lastFact + 25; // the next header: 25 below the last fact label's top
    }
    // The content ends 5 below the last fact label's bottom (top + 20). With the numbers above
    // that is 653.
    mainScrollView_->setContentSize(QSizeF(W, lastFact + 20 + 5));
}
