/*
 * Shows the news list of one kind, picked by type_ from kNewsKinds. Each kind sets the title, the
 * table's frame, the category request's act and id, and what to do once the categories arrive.
 * viewDidLoad builds the table and calls requestTheCategory. That reply fills typeArray_ and, for
 * most kinds, seg builds a bar whose taps call chooseCategory. chooseCategory clears the rows,
 * bumps generation_ and attaches a new ListPager. The pager's request closure calls
 * requestDataListWithId, and its reply closure reaches pageReplied only while generation_ is
 * unchanged. pageReplied appends the page and, for page 0, builds the banner from the reply's
 * dataList.
 */
#include "news/LocalNewsViewController.h"

#include "news/LocalNewsDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/OverlayRequest.h"
#include "ui/SegListView.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Says what the categories reply leads to: nothing, the bar, or the bar plus choosing the first
// category.
enum class OnCategories { Nothing, Bar, BarAndFirst };

struct NewsKind {
    const char *type;
    const char *title;
    double top;        // the table's y
    double heightLess; // the table's height is the screen's less this
    const char *act;   // null: sent as "(null)"
    const char *id;
    OnCategories onCategories;
};

// For type "1" on a 568-high screen, the table sits at y 33 with height 568 - 97 = 471, under the
// 33-high bar.
constexpr NewsKind kNewsKinds[] = {
    {"1", "本地资讯", 33, 97, "preNews", "402881984231dd740142321950980049", OnCategories::BarAndFirst},
    {"2", "职场资讯", 33, 64, "preNews", "402881984231dd740142321950980070", OnCategories::BarAndFirst},
    {"3", "丽人资讯", 0, 64, "preBeauty", nullptr, OnCategories::Bar},
    {"4", "大学城资讯", 33, 97, nullptr, nullptr, OnCategories::Bar},
    {"5", "时时公告", 33, 97, nullptr, nullptr, OnCategories::Bar},
    {"6", "同城活动", 0, 64, nullptr, nullptr, OnCategories::Nothing},
    {"7", "景点列表", 0, 64, nullptr, nullptr, OnCategories::Nothing},
    {"8", "时时公告", 33, 97, nullptr, nullptr, OnCategories::Bar},
};

// This is a linear search. An unknown type gives null, which means no title, no table, and an
// empty act and id.
const NewsKind *newsKindFor(const QString &type)
{
    for (const NewsKind &kind : kNewsKinds)
        if (type == QLatin1String(kind.type))
            return &kind;
    return nullptr;
}

QString textOrNull(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

} // namespace

LocalNewsViewController::LocalNewsViewController() = default;
LocalNewsViewController::~LocalNewsViewController() = default;

void LocalNewsViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The frames are laid out from the bottom of the navigation bar.
    setEdgesForExtendedLayout(plat::RectEdgeNone);

    // For an unknown type no table is made, so listView_ stays null and chooseCategory stops
    // early.
    if (const NewsKind *kind = newsKindFor(type_)) {
        setTitle(QString::fromUtf8(kind->title));
        const QRectF screen = plat::Application::mainScreenBounds();
        listView_ = std::make_shared<plat::TableView>(
            QRectF(0, kind->top, screen.width(), screen.height() - kind->heightLess), plat::TableViewStyle::Plain);
        auto self = sharedSelf(this);
        listView_->setDataSource(self);
        listView_->setDelegate(self);
        // The separator inset is zeroed only on system 7.0 or later.
        if (plat::Application::systemVersionNumber() >= 7.0)
            listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
        listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
        view()->addSubview(listView_);
    }
    dataArray_.clear();
    typeArray_.clear();
    imageArray_.clear();
    requestTheCategory();
}

void LocalNewsViewController::requestTheCategory()
{
    const NewsKind *kind = newsKindFor(type_);
    const QString act = kind ? textOrNull(kind->act) : QString();
    const QString id = kind ? textOrNull(kind->id) : QString();
    // The reply holds the controller only weakly.
    auto weak = weakSelf(this);
    LQHttpClient::ShareLQHttpClient().getTheLocalNewsCategoryWithAct(
        act, id, RequestCompletionBlock::reading(requests_, onScreen(weak, [](LocalNewsViewController &self, const plat::JsonValue &reply) {
            const plat::JsonValue types = reply["type"];
            // The categories are appended to typeArray_. A "type" that is not an array adds none.
            for (qsizetype i = 0; types.isArray() && i < types.count(); ++i)
                self.typeArray_.append(types[i]);
            const NewsKind *kind = newsKindFor(self.type_);
            // Kinds "6" and "7", and unknown types, end here without a bar.
            if (!kind || kind->onCategories == OnCategories::Nothing)
                return;
            self.seg();
            // Without a category there is nothing to ask.
            if (kind->onCategories == OnCategories::BarAndFirst && !self.typeArray_.isEmpty())
                self.chooseCategory(self.typeArray_.first());
        })));
}

void LocalNewsViewController::seg()
{
    QJsonArray records;
    for (const plat::JsonValue &record : typeArray_)
        records.append(record.raw());
    const double width = plat::Application::mainScreenBounds().width();
    // The bar is 33 high at the top, the same offset as the top of the table for most kinds.
    segView_ = SegListView::initWithFrame(QRectF(0, 0, width, 33), plat::JsonValue(records), 0, false, false);
    auto weak = weakSelf(this);
    // The bar captures the controller weakly, so the bar never owns it. A tap after the controller
    // has gone does nothing.
    segView_->setListBlock([weak](const plat::JsonValue &record) {
        if (auto self = weak.lock()) {
            self->chooseCategory(record);
            qInfo("====回掉=%s", QJsonDocument(record.raw().toObject()).toJson(QJsonDocument::Compact).constData());
        }
    });
    view()->addSubview(segView_);
}

void LocalNewsViewController::chooseCategory(const plat::JsonValue &record)
{
    dataArray_.clear();
    imageArray_.clear();
    classId_ = record["id"].string();
    // Bumping generation_ before the new pager exists makes the earlier pager's pending replies
    // compare unequal.
    ++generation_;
    // The rows of the earlier category go at once, so no tap can reach past what is held.
    if (listView_)
        listView_->reloadData();
    if (!listView_)
        return;
    // The earlier pager is detached before a new one attaches to the same table.
    if (pager_)
        pager_->detach();

    auto weak = weakSelf(this);
    const int generation = generation_;
    const QString categoryId = classId_;
    // The page this pager waits for.
    auto asked = std::make_shared<int>(0);
    // Attaching starts the footer, which asks page 0 at once.
    pager_ = ListPager::attachedTo(
        listView_, ListPager::olderPaging(QStringLiteral("news"), false),
        [weak, categoryId, asked](int page, ReadingCompletion completion) -> RequestOperation {
            auto self = weak.lock();
            // Once the controller has gone, no request is made.
            if (!self)
                return nullptr;
            *asked = page;
            return self->requestDataListWithId(categoryId, page, std::move(completion));
        },
        [weak, generation, asked](const plat::JsonValue &reply) {
            const int page = *asked;
            // For example, category A is chosen (generation 1) and its page 0 is still in flight
            // when B is tapped (generation 2). A's reply then carries 1 and is dropped.
            replyAfterOverlay(weak, [generation, page](LocalNewsViewController &s, const plat::JsonValue &r) {
                if (s.generation_ == generation)
                    s.pageReplied(r, page);
            })(reply);
        });
}

RequestOperation LocalNewsViewController::requestDataListWithId(const QString &categoryId, int page,
                                                                ReadingCompletion completion)
{
    // The page and kRowsPerPage go out as decimal text, "0" and "20" for the first page.
    return LQHttpClient::ShareLQHttpClient().getTHeLocalClientListWithAct(
        QStringLiteral("news"), categoryId, plat::format(QStringLiteral("%d"), {page}),
        QString::number(kRowsPerPage), behindOverlay(view(), std::move(completion)));
}

void LocalNewsViewController::pageReplied(const plat::JsonValue &reply, int page)
{
    // With no pager, or a reply the pager refuses, nothing changes.
    if (!pager_ || !pager_->takePage(reply, dataArray_))
        return;
    QList<plat::JsonValue> banners;
    const plat::JsonValue list = reply["dataList"];
    for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
        banners.append(list[i]);
    // imageArray_ gathers every page's dataList entries, while the banner is built only from page
    // 0's.
    imageArray_.append(banners);
    if (page == 0)
        theHeadView(banners);
    listView_->reloadData();
}

void LocalNewsViewController::theHeadView(const QList<plat::JsonValue> &records)
{
    QJsonArray array;
    for (const plat::JsonValue &record : records)
        array.append(record.raw());
    const double width = plat::Application::mainScreenBounds().width();
    headView_ = HeadScrollView::initWithFrame(QRectF(0, 0, width, 150), plat::JsonValue(array));
    // The banner replaces any earlier table header, such as one from an earlier category.
    listView_->setTableHeaderView(headView_);
}

int LocalNewsViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> LocalNewsViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    // News rows reuse the group cell with its prices and number hidden.
    auto cell = GroupTableViewCell::dequeue(tableView, kReuseIdentifier);
    cell->hidePricesAndNumber();
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    plat::setImageWithURL(*cell->iconImg(), LQHttpClient::ShareLQHttpClient().pictureURL(row["img"].string()),
                          plat::Image::named(QStringLiteral("moren_xiaotu")));
    auto title = cell->titleLabel();
    title->setText(row["title"].string());
    auto intro = cell->introduceLabel();
    intro->setLineBreakMode(plat::LineBreakMode::WordWrap);
    intro->setNumberOfLines(2);
    intro->setTextColor(plat::Color::rgb(51, 51, 51));
    const QString summary = row["summary"].string();
    intro->setText(summary);
    const QRectF t = title->frame();
    // The summary is measured at size 10 within the title's width and at most 30 high, and placed
    // just under the title.
    const QSizeF size = textBoundingSizeWithFontSize(summary, 10, QSizeF(t.width(), 30));
    intro->setFrame(QRectF(t.x(), t.y() + t.height(), size.width(), size.height()));
    return cell;
}

std::optional<double> LocalNewsViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 58.0;
}

void LocalNewsViewController::didSelectRowAtIndexPath(plat::TableView &, const plat::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    // The detail gets only the article's id, so it shows its default title.
    auto detail = std::make_shared<LocalNewsDetailViewController>();
    detail->setCliendId(dataArray_[indexPath.row]["id"].string());
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
