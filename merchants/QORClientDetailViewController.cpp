/*
 * Builds the merchant detail page in one scroll view. viewDidLoad requests the merchant by
 * clientId_ and adds the favourite bar button. The first reply with status "200" is kept in dic_
 * and laid out by loadTheMainScrollView, which stacks rows at fixed y offsets. The product tiles,
 * review blocks and bottom band push everything below them down by their computed heights. Row
 * taps return to jumpToTheDetail by tag, and product taps return to jumpToTheProductDetail by
 * index. The report and comment buttons go through pushAfterLogin, which shows the login screen
 * first when the user is logged out.
 */
#include "merchants/QORClientDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "location/MapViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/ClientBottomView.h"
#include "ui/HUDHelpers.h"
#include "ui/ImgWall.h"
#include "ui/OverlayRequest.h"
#include "ui/RatingView.h"
#include "ui/TheWebViewController.h"
#include "ui/UILabelHUIAddtion.h"

#include <cmath>

namespace {
// kClientTheme colours the "see all" rows and the comment button, kClientRowGrey colours the info
// rows' text, and kClientReportRed colours the report button.
constexpr QColor kClientTheme(52, 173, 142);
constexpr QColor kClientRowGrey(145, 146, 148);
constexpr QColor kClientReportRed(251, 101, 103);

// The width is read from the main screen bounds each time a layout runs.
double clientScreenWidth() { return plat::Application::mainScreenBounds().width(); }
// The gap left of, between and right of two 146-point tiles.
double clientTileGap() { return double(float((clientScreenWidth() - 292) / 3)); }
} // namespace

void QORClientDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("商家详情"));
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    requestData();
    // The favourite button is added before any reply arrives, so it exists while dic_ is still
    // absent.
    loadTheNavButton();
}

void QORClientDetailViewController::requestData()
{
    auto self = sharedSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theClientDetailWithClientId(
        clientId_, readBehindOverlay(requests_, self, [](QORClientDetailViewController &s, const plat::JsonValue &reply) {
            // The page is built once.
            if (reply["status"].string() == QLatin1String("200") && s.dic_.isAbsent()) {
                s.dic_ = reply;
                s.loadTheMainScrollView();
            }
        }));
}

void QORClientDetailViewController::loadTheNavButton()
{
    auto weak = weakSelf(this);
    // The target holds the screen weakly, so the bar item does not keep the screen alive.
    navigationItem().setRightBarButtonItem(AllUI::getTheBarButtonItemImg(
        QStringLiteral("shoucang"),
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->shouCang();
        },
        QSizeF(25, 25)));
}

double QORClientDetailViewController::tileAreaHeight(int n)
{
    // With no products there is no tile area.
    if (n <= 0)
        return 0;
    // Rows round up and are 167.5 tall each, and the gap count is n / 2 + 1. On a 320 screen the
    // gap is 28 / 3 ≈ 9.33, so 3 products give 2 * 167.5 + 2 * 9.33 ≈ 353.7 and 4 products give
    // 335 + 3 * 9.33 = 363.
    return std::ceil(n / 2.0) * 167.5 + clientTileGap() * (n / 2 + 1);
}

void QORClientDetailViewController::loadTheMainScrollView()
{
    const double w = clientScreenWidth();
    // All row text comes from the reply's "partner" object.
    const plat::JsonValue partner = dic_["partner"];
    auto self = sharedSelf(this);

    // The header takes the whole reply, but its title, stars and comment count come from partner.
    headView_ = ClientDetailHeadView::initWithFrame(QRectF(0, 0, w, 210), dic_, partner["title"].text(),
                                                    partner["star"], partner["comments"]);
    headView_->setBackgroundColor(plat::Color::whiteColor());
    headView_->setDelegate(self);
    mainScrollView_->addSubview(headView_);
    mainScrollView_->addSubview(AllUI::theLineView(QRectF(0, 211, w, 1)));

    const QString arrow = QStringLiteral("arrow_right");
    // Each row's tag chooses its action in jumpToTheDetail: 1 is the phone sheet, 2 the map, 20
    // the shop page, 4 all products and 6 all reviews. Tags 3 and 5 do nothing.
    mainScrollView_->addSubview(theCellWithRect(QRectF(0, 212, w, 44), QStringLiteral("detail_tel"),
                                                partner["tel"].text(), kClientRowGrey, arrow, 1));
    mainScrollView_->addSubview(theCellWithRect(QRectF(0, 256, w, 44), QStringLiteral("detail_adr"),
                                                partner["address"].text(), kClientRowGrey, arrow, 2));
    mainScrollView_->addSubview(theCellWithRect(QRectF(0, 300, w, 44), QString(), QStringLiteral("商户详细信息"),
                                                kClientRowGrey, arrow, 20));
    // The line at 365.5 leaves a 21.5-point gap after the detail row, which ends at 344.
    mainScrollView_->addSubview(AllUI::theLineView(QRectF(0, 365.5, w, 1)));
    mainScrollView_->addSubview(theCellWithRect(QRectF(0, 366.5, w, 44), QStringLiteral("detail_feature"),
                                                QStringLiteral("特色产品"), kClientRowGrey, arrow, 3));

    const plat::JsonValue products = dic_["productList"];
    // A missing or non-array productList counts as zero products.
    const int n = products.isArray() ? int(products.count()) : 0;
    // With no products, 432 leaves the same 21.5-point gap after the feature row, which ends at
    // 410.5.
    double y = 432;
    if (n > 0) {
        const double h = tileAreaHeight(n);
        productTiles_ = theSpecialForFourView(products, QRectF(0, 410.5, w, h));
        mainScrollView_->addSubview(productTiles_);
        mainScrollView_->addSubview(theCellWithRect(QRectF(0, 410.5 + h, w, 44), QString(),
                                                    QStringLiteral("查看全部特色产品"), kClientTheme, arrow, 4));
        // With products, the comment header sits 65.5 below the tile area: 44 for the see-all row
        // and then 21.5 of gap.
        y = 410.5 + h + 65.5;
    }
    mainScrollView_->addSubview(AllUI::theLineView(QRectF(0, y, w, 1)));
    mainScrollView_->addSubview(
        theCellWithRect(QRectF(0, y + 1, w, 44), QString(), QStringLiteral("评论"), plat::Color::blackColor(), QString(), 5));

    // Reviews start right under the line and the 44-point comment header, at y + 1 + 44.
    double z = y + 45;
    const plat::JsonValue comments = dic_["commentList"];
    for (qsizetype i = 0; comments.isArray() && i < comments.count(); ++i) {
        // Each block reports its own height, which moves z down for the next block and then for
        // the see-all row.
        auto [block, height] = theLikeCommentCell(QRectF(0, z, w, 44), comments[i]);
        mainScrollView_->addSubview(block);
        reviewBlocks_.push_back(block);
        z += height;
    }
    mainScrollView_->addSubview(
        theCellWithRect(QRectF(0, z, w, 44), QString(), QStringLiteral("查看全部评论"), kClientTheme, arrow, 6));

    // The band starts under the 44-point "查看全部评论" row.
    auto band = std::make_shared<plat::View>(QRectF(0, z + 44, w, 98));
    band->setBackgroundColor(plat::Color::whiteColor());
    // The gap is the width left by two 120-point buttons split into three. On a 320 screen it is
    // 80 / 3 ≈ 26.7, which puts the second button at 2 * 26.7 + 120 ≈ 173.3.
    const double gap = (w - 240) / 3;
    auto weak = weakSelf(this);
    // The helper captures band and weak by reference and is called only inside this method, while
    // both are still in scope.
    const auto bandButton = [&](const QString &title, double x, const QColor &colour, bool report) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(x, 12, 120, 40));
        button->setBackgroundColor(colour);
        button->setTitle(title);
        button->setTitleColor(plat::Color::whiteColor());
        button->layer().setCornerRadius(5);
        button->addTarget([weak, report](plat::Control &) {
            auto s = weak.lock();
            if (!s)
                return;
            // A report button runs JuBaoTheProduct and the other runs writeTheComment. Both pass
            // through pushAfterLogin.
            report ? s->JuBaoTheProduct() : s->writeTheComment();
        }, plat::ControlEventTouchUpInside);
        band->addSubview(button);
    };
    bandButton(QStringLiteral("我要举报"), gap, kClientReportRed, true);
    bandButton(QStringLiteral("写评价"), gap * 2 + 120, kClientTheme, false);
    mainScrollView_->addSubview(band);
    // The content ends 15 points below the band, which spans z + 44 to z + 142.
    mainScrollView_->setContentSize(QSizeF(w, z + 44 + 15 + 98));
}

std::shared_ptr<plat::View> QORClientDetailViewController::theCellWithRect(const QRectF &rect, const QString &icon,
                                                                           const QString &title, const QColor &color,
                                                                           const QString &arrow, int tag)
{
    const double w = clientScreenWidth();
    auto row = std::make_shared<plat::View>(rect);
    row->setBackgroundColor(plat::Color::whiteColor());
    auto iconView = std::make_shared<plat::ImageView>(QRectF(15, 14, 16, 16));
    // Without an icon the image view is still added but stays empty, and the label starts at 15
    // instead of 36.
    if (!icon.isEmpty())
        iconView->setImage(plat::Image::named(icon));
    row->addSubview(iconView);
    const bool hasIcon = !icon.isEmpty();
    // Both widths make the label end at w - 32, where the arrow begins.
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(hasIcon ? 36 : 15, 0, hasIcon ? w - 68 : w - 47, 43),
                                                   plat::Color::clearColor(), 0);
    label->setFont(plat::Font::systemFontOfSize(15));
    label->setTextColor(color);
    label->setText(title);
    label->setTag(tag);
    // Only the label takes taps, and it passes its tag to jumpToTheDetail.
    label->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, tag](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->jumpToTheDetail(tag);
    }));
    row->addSubview(label);
    if (!arrow.isEmpty()) {
        auto arrowView = std::make_shared<plat::ImageView>(QRectF(w - 32, 13.5, 17, 17));
        arrowView->setImage(plat::Image::named(arrow));
        row->addSubview(arrowView);
    }
    // The line at 43 is the bottom point of the row's 44-point frame.
    row->addSubview(AllUI::theLineView(QRectF(0, 43, w, 1)));
    return row;
}

std::shared_ptr<plat::View> QORClientDetailViewController::theSpecialForFourView(const plat::JsonValue &products,
                                                                                 const QRectF &rect)
{
    const double w = clientScreenWidth();
    // The gap passes through float, so these tiles and tileAreaHeight use the same rounded value.
    const double g = clientTileGap();
    auto area = std::make_shared<plat::View>(rect);
    area->setBackgroundColor(plat::Color::rgb(250, 250, 250));
    auto weak = weakSelf(this);
    const auto placeholder = plat::Image::named(QStringLiteral("moren"));
    // This is only called with a non-empty productList array, so count gives the number of tiles.
    for (qsizetype i = 0; i < products.count(); ++i) {
        // Tile i sits in column i % 2 and row i / 2. With gap 9.33, tile 3 is at x 9.33 + 155.33 ≈
        // 164.7 and y 9.33 + 176.83 ≈ 186.2.
        const QRectF frame(g + (g + 146) * double(i % 2), g + (g + 167.5) * double(i / 2), 146, 137.5);
        auto picture = std::make_shared<plat::ImageView>(frame);
        picture->setTag(int(i));
        picture->setUserInteractionEnabled(true);
        const int index = int(i);
        picture->addGestureRecognizer(
            std::make_shared<plat::TapGestureRecognizer>([weak, index](plat::GestureRecognizer &) {
                if (auto self = weak.lock())
                    self->jumpToTheProductDetail(index);
            }));
        // Each picture's URL comes from pictureURL of the record's "image" text, with the "moren"
        // image as the placeholder.
        plat::setImageWithURL(*picture, LQHttpClient::ShareLQHttpClient().pictureURL(products[i]["image"].text()),
                              placeholder);
        area->addSubview(picture);
        const QPointF centre = frame.center();
        auto title = UILabelHUIAddtion::labelWithFrame(QRectF(0, 0, 146, 15), plat::Color::clearColor(), 1);
        // The title's centre is 83.75 below the picture's centre: half the 137.5 height, 68.75,
        // plus 15. This places the title under the picture, inside the 167.5-point row step.
        title->setCenter(QPointF(centre.x(), centre.y() + 68.75 + 15));
        title->setFont(plat::Font::systemFontOfSize(15));
        title->setText(products[i]["title"].text());
        area->addSubview(title);
    }
    // The bottom line is drawn in the area's own coordinates, one point above its lower edge.
    area->addSubview(AllUI::theLineView(QRectF(0, rect.height() - 1, w, 1)));
    return area;
}

std::pair<std::shared_ptr<plat::View>, double> QORClientDetailViewController::theLikeCommentCell(
    const QRectF &rect, const plat::JsonValue &review)
{
    const double w = clientScreenWidth();
    auto block = std::make_shared<plat::View>(rect);
    block->setBackgroundColor(plat::Color::whiteColor());

    auto name = UILabelHUIAddtion::labelWithFrame(QRectF(10, 5, w * 2 / 3, 15), plat::Color::clearColor(), 0);
    name->setFont(plat::Font::systemFontOfSize(15));
    name->setTextColor(plat::Color::blackColor());
    name->setText(review["username"].text());
    block->addSubview(name);

    auto stars = RatingView::initWithFrame(QRectF(10, 30, 130, 21));
    stars->setImagesDeselected(QStringLiteral("star.png"), QString(), QStringLiteral("star_light.png"), {});
    stars->setUserInteractionEnabled(false);
    // The star value is read as a double and passed to the rating view as a float.
    stars->displayRating(float(review["star"].doubleValue()));
    block->addSubview(stars);

    auto time = UILabelHUIAddtion::labelWithFrame(QRectF(w - 170, 30, 150, 15), plat::Color::clearColor(), 2);
    time->setFont(plat::Font::systemFontOfSize(13));
    time->setTextColor(plat::Color::grayColor());
    time->setText(review["time"].text());
    block->addSubview(time);

    const QString content = review["content"].text();
    // The text is measured at 13 points within a box w - 20 wide and at most 200 tall, and that
    // size becomes the text label's frame at y 50.
    const QSizeF s = textBoundingSizeWithFontSize(content, 13, QSizeF(w - 20, 200));
    auto text = UILabelHUIAddtion::labelWithFrame(QRectF(QPointF(10, 50), s), plat::Color::clearColor(), 0);
    text->setFont(plat::Font::systemFontOfSize(13));
    text->setTextColor(plat::Color::blackColor());
    text->setLineBreakMode(plat::LineBreakMode::WordWrap);
    text->setNumberOfLines(10);
    text->setText(content);
    block->addSubview(text);

    const plat::JsonValue pictures = review["imageList"];
    const int k = pictures.isArray() ? int(pictures.count()) : 0;
    // The wall's height comes from ImgWall::wallHeight for k pictures, and the wall is added even
    // when k is 0.
    const double p = ImgWall::wallHeight(k);
    auto wall = ImgWall::initWithFrame(QRectF(0, 50 + s.height(), w, p));
    if (k > 0)
        wall->setTheImgWall(pictures);
    block->addSubview(wall);

    // The height is 50 above the text, then the text, 10, the wall and 3. Text 32 tall with a wall
    // of 70 gives 50 + 32 + 10 + 70 + 3 = 165.
    const double height = 50 + s.height() + 10 + p + 3;
    // The block is resized from the 44 it was made with and keeps the given origin.
    block->setFrame(QRectF(rect.x(), rect.y(), rect.width(), height));
    block->addSubview(AllUI::theLineView(QRectF(0, height - 1, w, 1)));
    return {block, height};
}

void QORClientDetailViewController::jumpToTheDetail(int tag)
{
    auto nav = navigationController();
    switch (tag) {
    case 1: {
        // The sheet offers the partner's number besides "取消", and the choice comes back through
        // clickedButtonAtIndex.
        auto sheet = plat::ActionSheet::make(QString(),
                                             sharedSelf(this),
                                             QStringLiteral("取消"), QString(), {partnerValue("tel")});
        sheet->showInView(view());
        return;
    }
    case 2: {
        // mapy is read as the latitude and mapx as the longitude.
        plat::LocationCoordinate2D coordinate;
        coordinate.latitude = dic_["partner"]["mapy"].doubleValue();
        coordinate.longitude = dic_["partner"]["mapx"].doubleValue();
        if (nav)
            nav->pushViewController(MapViewController::initWithLocation(coordinate, partnerValue("address")), true);
        return;
    }
    case 20: {
        auto web = std::make_shared<TheWebViewController>();
        web->setType(QStringLiteral("6"));
        web->setClientDetail(partnerValue("shopUrl"));
        if (nav)
            nav->pushViewController(web, true);
        return;
    }
    case 4: {
        auto list = std::make_shared<SpecialProductViewController>();
        list->setType(QStringLiteral("2"));
        list->setClientId(partnerValue("id"));
        if (nav)
            nav->pushViewController(list, true);
        return;
    }
    case 6: {
        auto list = std::make_shared<ClientCommentViewController>();
        list->setClientId(partnerValue("id"));
        list->setSTitle(partnerValue("title"));
        if (nav)
            nav->pushViewController(list, true);
        return;
    }
    default: // "特色产品" and "评论" do nothing
        return;
    }
}

void QORClientDetailViewController::jumpToTheProductDetail(int index)
{
    const plat::JsonValue products = dic_["productList"];
    // An index outside the current productList, or a missing list, opens nothing.
    if (index < 0 || !products.isArray() || index >= products.count())
        return;
    auto product = std::make_shared<ProductDetailViewController>();
    product->setProductId(products[index]["id"].text());
    if (auto nav = navigationController())
        nav->pushViewController(product, true);
}

void QORClientDetailViewController::shouCang()
{
    // Before the detail has come there is no merchant to keep.
    if (dic_.isAbsent())
        return;
    // The button holds nothing busy: a failure only says so.
    auto self = sharedSelf(this);
    // The handle is kept in favRequestOperation_, which is separate from the detail request, and
    // the partner's title is passed to about.
    favRequestOperation_ = LQHttpClient::ShareLQHttpClient().favSomeThingWithUserId(
        UserInfo::SharedUserfo().userId(), partnerValue("id"), QStringLiteral("5"),
        actBehindOverlay<QORClientDetailViewController>(
            requests_, self, QString(),
            [](QORClientDetailViewController &s, const plat::JsonValue &reply) {
                showFavouriteReply(s.view(), reply);
            },
            {})
            .about(partnerValue("title")));
}

void QORClientDetailViewController::clickedButtonAtIndex(plat::ActionSheet &, int buttonIndex)
{
    // Only button 0 leads to a call.
    if (buttonIndex != 0)
        return;
    // Only a checked number is handed over.
    const QUrl url = ClientBottomView::phoneURL(QStringLiteral("tel"), partnerValue("tel"));
    // An invalid or empty URL from phoneURL opens nothing.
    if (url.isValid() && !url.isEmpty())
        plat::Application::sharedApplication().openURL(url);
}

void QORClientDetailViewController::pushAfterLogin(std::function<plat::ViewControllerPtr()> make)
{
    auto nav = navigationController();
    if (!nav)
        return;
    // hasLogin is compared as text. Only "0" counts as logged out, and any other value pushes the
    // screen directly.
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("0")) {
        std::weak_ptr<plat::NavigationController> weakNav = nav;
        // The login result arrives later, so the navigation controller is held weakly. The login
        // screen is dismissed either way, and the target screen is made only when login succeeds.
        presentLoginScreen(nav, [weakNav, make](bool ok) {
            auto n = weakNav.lock();
            if (!n)
                return;
            n->dismissViewControllerAnimated(true);
            if (ok)
                n->pushViewController(make(), true);
        });
        return;
    }
    nav->pushViewController(make(), true);
}

void QORClientDetailViewController::writeTheComment()
{
    const QString id = partnerValue("id");
    const QString name = partnerValue("title");
    // The id and title are captured now, so a screen made after login uses the values read at tap
    // time.
    pushAfterLogin([id, name] {
        auto screen = std::make_shared<WriteCommentViewController>();
        screen->setClientId(id);
        screen->setClientName(name);
        return screen;
    });
}

void QORClientDetailViewController::JuBaoTheProduct()
{
    const QString id = partnerValue("id");
    // As with writeTheComment, the id is captured before any login, and the report screen is built
    // only when it is pushed.
    pushAfterLogin([id] {
        auto screen = std::make_shared<JuBaoViewController>();
        screen->setClientId(id);
        return screen;
    });
}

void QORClientDetailViewController::ZoomIngThePicture(plat::ImageView &imageView)
{
    if (auto image = imageView.image())
        plat::ImageViewer::showImage(image, view()->window());
}

QORClientDetailViewController::~QORClientDetailViewController() = default;
