/*
 * Builds the jobs hub screen: a scroll view of four image tiles, each labelled with a title and a
 * shared subtitle, and a server banner fetched after the tiles are laid out. A tap on a tile calls
 * jumpToTheSecondClassViewController, which picks the next screen by the button's tag, 0 to 3 in
 * the tiles' order, and pushes it. The banner request holds the controller only weakly. When the
 * reply's succeed field is "000", the request swaps in a banner built from dataList; any other
 * reply leaves the screen as it was.
 */
#include "classifieds/PositionViewController.h"

#include "classifieds/JobForms.h"
#include "classifieds/PositionListViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HeadScrollView.h"
#include "ui/ImageTile.h"
#include "ui/OverlayRequest.h"

PositionViewController::PositionViewController()
{
    setTitle(QStringLiteral("招聘"));
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

PositionViewController::~PositionViewController() = default;

// A tag outside 0 to 3 gives an empty string instead of reading past the four-entry table. Tag 0
// is news, 1 is resume, 2 is full-time and 3 is part-time.
QString PositionViewController::entryTitle(int tag)
{
    static const char *const titles[] = {"职场资讯", "简历中心", "全职招聘", "兼职招聘"};
    return tag >= 0 && tag < 4 ? QString::fromUtf8(titles[tag]) : QString();
}

QString PositionViewController::entryImage(int tag)
{
    static const char *const images[] = {"recruit_news", "recruit_resume", "recruit_full", "recruit_part.png"};
    return tag >= 0 && tag < 4 ? QString::fromLatin1(images[tag]) : QString();
}

QString PositionViewController::entrySubtitle() { return QStringLiteral("时间掌控能力，知识水平，现场解决问题的能力"); }

void PositionViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    loadTheUI();
    requestTheHeadImg();
}

void PositionViewController::loadTheUI()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    // The scroll view takes the screen height less 150. Its content is fixed at 297 high, which
    // holds all four tiles at 70.5-point steps: the last starts at 70.5 * 3 + 15 = 226.5 and ends
    // at 284.5.
    scrollView_ = AllUI::addHubScrollView(*view(), H - 150);
    scrollView_->setContentSize(QSizeF(W, 297));

    // One shared pointer to the controller serves as the tap target of every tile.
    auto self = sharedSelf(this);
    for (int i = 0; i < 4; ++i) {
        auto entry = imageTile(entryImage(i), i, QRectF(5, 70.5 * i + 15, 310, 58), self,
                               &PositionViewController::jumpToTheSecondClassViewController);
        // The lambda captures entry by reference, so each label goes onto the tile of the current
        // pass.
        const auto line = [&entry](const QRectF &frame, const QString &text, double size) {
            auto label = std::make_shared<plat::Label>(frame);
            label->setBackgroundColor(plat::Color::clearColor());
            label->setTextAlignment(plat::TextAlignment::Left);
            label->setTextColor(plat::Color::whiteColor());
            label->setFont(plat::Font::systemFontOfSize(size));
            label->setText(text);
            entry->addSubview(label);
        };
        // Title and subtitle start 83 points in from the tile's left, each W - 113 wide, stacked
        // at 12 and 32.
        line(QRectF(83, 12, W - 113, 20), entryTitle(i), 15);
        line(QRectF(83, 32, W - 113, 14), entrySubtitle(), 12);
        scrollView_->addSubview(entry);
    }
}

void PositionViewController::requestTheHeadImg()
{
    // The callback receives only a weak pointer, so a reply that arrives after the hub is gone
    // does not keep the controller alive.
    auto weak = weakSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getTHeLookHouseCategoryWithAct(
        QStringLiteral("preEmploy"),
        RequestCompletionBlock::reading(requests_, onScreen(weak, [](PositionViewController &s, const plat::JsonValue &reply) {
                                            // Only the exact string "000" counts as success; any
                                            // other value leaves the current banner in place.
                                            if (reply["succeed"].string() == QLatin1String("000"))
                                                s.loadTheHeadView(reply["dataList"]);
                                        })));
}

void PositionViewController::loadTheHeadView(const plat::JsonValue &array)
{
    // The returned banner is kept, so the next call hands it back as the one to replace.
    headView_ = HeadScrollView::replaceHubBanner(*view(), headView_, array);
}

void PositionViewController::jumpToTheSecondClassViewController(const plat::Button &entry)
{
    plat::ViewControllerPtr next;
    // Tags 2 and 3 open the same job list. Any other tag returns without pushing anything.
    switch (entry.tag()) {
    case 0: {
        auto news = std::make_shared<LocalNewsViewController>();
        news->setType(QStringLiteral("2"));
        next = news;
        break;
    }
    case 1:
        next = std::make_shared<ResumeViewController>();
        break;
    case 2:
    case 3:
        next = std::make_shared<PositionListViewController>();
        break;
    default:
        return;
    }
    // Nothing is pushed when the hub is not inside a navigation controller.
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
