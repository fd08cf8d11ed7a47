/*
 * Builds the local merchants screen. viewDidLoad lays out the background and a scroll view below
 * the banner area, starts the category request, and adds the search field. The reply fills
 * imgArray_ and dataArray_ and then calls loadTheSubUIImageArray. That method places the banner
 * and one button tile per category in a three-column grid. A tapped tile passes its index back
 * into dataArray_, and jumpToClientDetail opens the merchant list for that category's
 * sub-categories. The search field and its label only dismiss the keyboard.
 */
#include "merchants/LocalClientViewController.h"

#include "merchants/ClientListViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/OverlayRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

LocalClientViewController::LocalClientViewController() = default;
LocalClientViewController::~LocalClientViewController() = default;

double LocalClientViewController::gridHeight(int count, double gap)
{
    // The row count rounds up, so 7 categories give (7 + 2) / 3 = 3 rows.
    const int rows = (count + 2) / 3;
    // Each row adds its 31-point tile and one gap, and one more gap goes above the first row. With
    // gap 5 and 3 rows the height is 5 + 3 * 36 = 113.
    return gap + rows * (gap + 31);
}

void LocalClientViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("本地商家"));
    const QRectF screen = plat::Application::mainScreenBounds();
    view()->addSubview(AllUI::getTheBackGroundImg(QRectF(0, 185, screen.width(), screen.height())));
    // The scroll view starts at 185, below the 35-point search strip and the 150-point banner. Its
    // height is the screen height minus 64, 35 and 150.
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 185, screen.width(), screen.height() - 64 - 35 - 150));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setBackgroundColor(plat::Color::clearColor());
    view()->addSubview(mainScrollView_);
    requestData();
    theSearch();
}

void LocalClientViewController::requestData()
{
    auto self = sharedSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getTheLocalClientCategoryWithAct(
        QStringLiteral("category"), readBehindOverlay(requests_, self, [](LocalClientViewController &s, const plat::JsonValue &reply) {
            // A reply whose succeed is not "000" is ignored. So is any reply that comes once the
            // banner exists, which means the banner and grid are built at most once.
            if (reply["succeed"].string() != QLatin1String("000") || s.banner_)
                return;
            const plat::JsonValue banners = reply["dataList"];
            // A missing or non-array list adds nothing, because the loop checks isArray on each
            // pass.
            for (qsizetype i = 0; banners.isArray() && i < banners.count(); ++i)
                s.imgArray_.append(banners[i]);
            const plat::JsonValue categories = reply["maxList"];
            for (qsizetype i = 0; categories.isArray() && i < categories.count(); ++i)
                s.dataArray_.append(categories[i]);
            s.loadTheSubUIImageArray(s.imgArray_, s.dataArray_);
        }));
}

void LocalClientViewController::loadTheSubUIImageArray(const QList<plat::JsonValue> &imageArray,
                                                       const QList<plat::JsonValue> &categoryArray)
{
    const double w = plat::Application::mainScreenBounds().width();
    QJsonArray banners;
    for (const plat::JsonValue &record : imageArray)
        banners.append(record.raw());
    // The banner gets a new JSON array of the raw records and sits at y 35, under the search
    // strip.
    banner_ = HeadScrollView::initWithFrame(QRectF(0, 35, w, 150), plat::JsonValue(banners));
    view()->addSubview(banner_);

    // The gap splits the width left after three 100-point tiles into four equal parts. On a
    // 320-point screen that is (320 - 300) / 4 = 5.
    const double g = (w - 300) / 4;
    auto weak = weakSelf(this);
    for (int i = 0; i < categoryArray.size(); ++i) {
        auto tile = plat::Button::buttonWithType(plat::ButtonType::Custom);
        // Tile i sits in column i % 3 and row i / 3. With gap 5, tile 4 is at x 5 + 105 = 110 and
        // y 5 + 36 = 41.
        tile->setFrame(QRectF(g + (g + 100) * (i % 3), g + (g + 31) * (i / 3), 100, 31));
        tile->setTag(i);
        tile->setTitle(categoryArray[i]["name"].string());
        tile->setTitleColor(plat::Color::white(0.5, 1.0));
        tile->titleLabel()->setFont(plat::Font::systemFontOfSize(13));
        tile->setBackgroundImage(plat::Image::named(QStringLiteral("localshop_bg")));
        // The tile captures its index rather than its record, so a tap reads dataArray_ afresh in
        // jumpToClientDetail.
        tile->addTarget([weak, i](plat::Control &) {
            if (auto self = weak.lock())
                self->jumpToClientDetail(i);
        }, plat::ControlEventTouchUpInside);
        mainScrollView_->addSubview(tile);
        tiles_.push_back(tile);
    }
    // The content height uses gridHeight with the same gap as the tiles, so the last row and a gap
    // below it can be scrolled into view.
    mainScrollView_->setContentSize(QSizeF(w, gridHeight(int(categoryArray.size()), g)));
}

void LocalClientViewController::theSearch()
{
    const double w = plat::Application::mainScreenBounds().width();
    searchField_ = std::make_shared<plat::TextField>(QRectF(10, 5, w - 20, 25));
    searchField_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    searchField_->setBorderStyle(plat::TextBorderStyle::RoundedRect);
    searchField_->setPlaceholder(QStringLiteral("输入类别或者关键字"));
    searchField_->setFont(plat::Font::systemFontOfSize(12));
    searchField_->setReturnKeyType(plat::ReturnKeyType::Search);
    searchField_->setDelegate(sharedSelf(this));

    auto left = std::make_shared<plat::View>(QRectF(0, 0, 25, 15));
    auto magnifier = std::make_shared<plat::ImageView>(QRectF(5, 0, 15, 15));
    magnifier->setImage(plat::Image::named(QStringLiteral("Search")));
    left->addSubview(magnifier);
    // The magnifier sits in a 25-point left view, so the placeholder text starts clear of it.
    searchField_->setLeftView(left);
    searchField_->setLeftViewMode(plat::TextFieldViewMode::Always);

    auto right = std::make_shared<plat::Label>(QRectF(0, 2.5, 40, 20));
    right->setTextColor(plat::Color::white(0.5, 1.0));
    right->setTextAlignment(plat::TextAlignment::Center);
    right->setFont(plat::Font::systemFontOfSize(12));
    right->setText(QStringLiteral("搜索"));
    right->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    // Tapping the label only calls search, which dismisses the keyboard.
    right->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->search();
    }));
    searchField_->setRightView(right);
    searchField_->setRightViewMode(plat::TextFieldViewMode::Always);
    view()->addSubview(searchField_);
}

void LocalClientViewController::search() { searchField_->resignFirstResponder(); }

bool LocalClientViewController::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    return true;
}

void LocalClientViewController::jumpToClientDetail(int tag)
{
    // A tag outside dataArray_ opens nothing.
    if (tag < 0 || tag >= dataArray_.size())
        return;
    const plat::JsonValue minList = dataArray_[tag]["minList"];
    // Each sub-category record is logged as compact JSON.
    for (qsizetype i = 0; minList.isArray() && i < minList.count(); ++i)
        qInfo("=====%s", qPrintable(QString::fromUtf8(QJsonDocument(minList[i].raw().toObject()).toJson(QJsonDocument::Compact))));
    auto list = std::make_shared<ClientListViewController>();
    // A missing or non-array minList is replaced by an empty array before it is handed to the
    // list.
    list->setMinCategoryArray(minList.isArray() ? minList : plat::JsonValue(QJsonArray()));
    // Without a navigation controller nothing is pushed.
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}
