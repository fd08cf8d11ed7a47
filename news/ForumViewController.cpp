/*
 * Runs the forum list from sample records held in dataArray_. Per-row state sits in two parallel
 * lists, replyStates_ ("0" closed, "1" open) and drafts_ (typed text); viewDidLoad sizes both to
 * match dataArray_. ForumRowLayout::forRecord turns a record, its open flag and the screen width
 * into every frame. heightForRowAtIndexPath and cellForRowAtIndexPath call it with the same
 * inputs, so measured heights and drawn frames agree. The "回复" and "提交" callbacks set the row's
 * state through setReplyState, which reloads the whole table. Text edits are stored under the
 * cell's shownRow.
 */
#include "news/ForumViewController.h"

#include "news/PublishForumViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/KeyboardManager.h"
#include "ui/BarButtons.h"
#include "ui/HUDHelpers.h"
#include "platform/core/StringConstant.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

constexpr plat::StringConstant kQuestion = u"业主问：从前有只猪，已百公里的速度在路上飞奔，结果撞到一棵树上，猪死了！！！！！你说为什么啊这是";
constexpr plat::StringConstant kDate = u"2014-06-05";

// Builds four replies with type values alternating "1", "0", "1", "0", starting with the given
// text; the two sample sets differ only in that first reply.
QJsonArray forumReplies(const QString &first)
{
    return QJsonArray{QJsonObject{{"content", first}, {"type", "1"}},
                      QJsonObject{{"content", QStringLiteral("业主问：因为猪不会脑筋急转弯")}, {"type", "0"}},
                      QJsonObject{{"content", QStringLiteral("物业回答：因为猪不会脑筋急转弯")}, {"type", "1"}},
                      QJsonObject{{"content", QStringLiteral("业主问：因为猪不会脑筋急转弯")}, {"type", "0"}}};
}

} // namespace

ForumRowLayout ForumRowLayout::forRecord(const plat::JsonValue &record, bool open, double w)
{
    ForumRowLayout l;
    // The question is measured at font size 15, capped at w - 30 wide and 300 high.
    const QSizeF asked = textBoundingSizeWithFontSize(record["question"].string(), 15, QSizeF(w - 30, 300));
    l.question = QRectF(10, 8, asked.width(), asked.height());
    double t = l.question.bottom();
    // Pictures count only when "has" is exactly "1". A non-array "imgs" gives n = 0, which makes a
    // strip of height 0 that the cell skips, yet the date still moves 5 points down.
    if (record["has"].string() == QLatin1String("1")) {
        const plat::JsonValue imgs = record["imgs"];
        const int n = imgs.isArray() ? int(imgs.count()) : 0;
        // With w = 320, side is about 96.67 and step about 106.67. Five pictures give ceil(5 / 3)
        // = 2 rows and a strip about 213.3 high. Picture 4 sits at column 1, row 1, which is about
        // (106.67, 106.67).
        const double side = (w - 30) / 3, step = side + 10;
        l.strip = QRectF(10, t + 5, w - 30, step * std::ceil(n / 3.0));
        for (int i = 0; i < n; ++i)
            l.pictures.emplace_back(step * (i % 3), step * (i / 3), side, side);
        t = l.strip.bottom();
    }
    // The date takes the left half of the w - 30 width and the reply link the right half. With w =
    // 320 both are 145 wide, and the link starts at x 145.
    l.date = QRectF(10, t + 5, (w - 30) / 2, 15);
    l.replyLink = QRectF(w - 30 - (w - 30) / 2, l.date.y(), (w - 30) / 2, 15);
    double a = l.date.bottom();
    const plat::JsonValue replys = record["replys"];
    const int replies = replys.isArray() ? int(replys.count()) : 0;
    if (replies > 0) {
        // Replies stack from y 5 inside the area, each 3 points below the previous one, and y ends
        // as the area's height. For example, replies 14 and 28 high give y = 5 + 14 + 3 + 28 + 3 =
        // 53.
        double y = 5;
        for (int i = 0; i < replies; ++i) {
            const QSizeF size = textBoundingSizeWithFontSize(replys[i]["content"].string(), 11, QSizeF(w - 30, 200));
            l.replies.emplace_back(0, y, size.width(), size.height());
            y += size.height() + 3;
        }
        l.replyArea = QRectF(10, l.date.bottom() + 10, w - 30, y);
        a = l.replyArea.bottom();
    }
    // The open box adds a 1-point separator, a 40-high field and a 40×30 button at the right, each
    // 5 below the part before. The card then ends 10 below the button. Because the card starts at
    // y 5, in both branches the row ends exactly at the card's bottom edge.
    if (open) {
        l.separator = QRectF(10, a + 5, w - 30, 1);
        l.field = QRectF(10, l.separator.bottom() + 5, w - 30, 40);
        l.submit = QRectF(w - 55, l.field.bottom() + 5, 40, 30);
        l.card = QRectF(5, 5, w - 10, l.submit.y() + 40);
        l.rowHeight = l.submit.y() + 45;
    } else {
        // Example: question bottom 44, no pictures, no replies and a closed box. The date then
        // spans 49 to 64, the card is 69 high and the row is 74.
        l.card = QRectF(5, 5, w - 10, a + (replies > 0 ? 20 : 5));
        l.rowHeight = l.card.height() + 5;
    }
    return l;
}

ForumViewController::ForumViewController() { setTitle(QStringLiteral("论坛")); }
ForumViewController::~ForumViewController() = default;

QList<plat::JsonValue> ForumViewController::sampleQuestions()
{
    // Every sample record carries the same five picture names; only the rows whose "has" is "1"
    // show them.
    const QJsonArray imgs{"y.jpg", "yy.jpg", "y.jpg", "yy.jpg", "y.jpg"};
    const QJsonArray setA = forumReplies(QStringLiteral("物业回答：") + QStringLiteral("因为猪不会脑筋急转弯").repeated(9));
    const QJsonArray setB = forumReplies(QStringLiteral(
        "物业回答：因为猪不因为猪不会脑筋急转弯因为猪不会脑筋急转弯因为猪不会脑筋急转弯因为猪不会脑筋急转弯因为猪不会脑筋急转弯会脑筋急转弯"));
    const struct {
        const char *has;
        const QJsonArray *replys;
    } rows[] = {{"1", &setA}, {"0", &setB}, {"1", nullptr}, {"1", nullptr}, {"0", nullptr}, {"0", &setB}};
    QList<plat::JsonValue> records;
    for (const auto &row : rows)
        records.append(plat::JsonValue(QJsonObject{{"question", QString(kQuestion)},
                                                   {"has", row.has},
                                                   {"imgs", imgs},
                                                   {"replys", row.replys ? *row.replys : QJsonArray()}}));
    return records;
}

void ForumViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    // replyStates_ and drafts_ are rebuilt with one closed, empty entry per record. The other
    // methods index them by row and rely on the three lists having equal length.
    dataArray_ = sampleQuestions();
    replyStates_.clear();
    drafts_.clear();
    for (qsizetype i = 0; i < dataArray_.size(); ++i) {
        replyStates_ << QStringLiteral("0");
        drafts_ << QString();
    }

    rightButton_ = setRightImageButton(*this, QStringLiteral("edit"), 23, &ForumViewController::publishYourNeed);

    const QRectF screen = plat::Application::mainScreenBounds();
    listView_ = std::make_shared<plat::TableView>(QRectF(0, 0, screen.width(), screen.height() - 64),
                                                  plat::TableViewStyle::Plain);
    listView_->setBackgroundColor(plat::Color::clearColor());
    listView_->setBackgroundView(nullptr);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    // The zero separator inset is applied only when the system version is 7.0 or later.
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    auto self = sharedSelf(this);
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    view()->addSubview(listView_);
}

void ForumViewController::viewWillAppear(bool animated)
{
    FuUIViewViewController::viewWillAppear(animated);
    // The keyboard manager is enabled each time the forum appears; nothing here turns it off
    // again.
    plat::KeyboardManager::sharedManager().setEnable(true);
}

void ForumViewController::publishYourNeed()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PublishForumViewController>(), true);
}

int ForumViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::optional<double> ForumViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &indexPath)
{
    // A row outside dataArray_ gets height 0.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return 0.0;
    const double w = plat::Application::mainScreenBounds().width();
    return ForumRowLayout::forRecord(dataArray_[indexPath.row], replyStates_[indexPath.row] == QLatin1String("1"), w)
        .rowHeight;
}

std::shared_ptr<plat::TableViewCell> ForumViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &indexPath)
{
    // A reused cell can still carry another row's pictures, replies, text and frames, which the
    // steps below clear.
    auto cell = std::dynamic_pointer_cast<ForumTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = ForumTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    cell->setDelegate(sharedSelf(this));
    // Nothing of the row this cell showed before stays (what was typed there is kept for its row).
    cell->setShownRow(-1);
    cell->replyTextView()->setText(QString());
    // The subview list is copied before iterating, because removeFromSuperview changes the list
    // being walked.
    for (const auto &v : std::vector<std::shared_ptr<plat::View>>(cell->replyScrollView()->subviews()))
        v->removeFromSuperview();
    for (const auto &v : std::vector<std::shared_ptr<plat::View>>(cell->scrollView()->subviews()))
        v->removeFromSuperview();
    cell->askLabel()->setText(QString());
    cell->timeLabel()->setText(QString());
    // Zero frames leave the reply box, the strip and the reply area with no size until this row's
    // layout gives them one.
    cell->lineImgView()->setFrame(QRectF());
    cell->replyTextView()->setFrame(QRectF());
    cell->submiteButto()->setFrame(QRectF());
    cell->scrollView()->setFrame(QRectF());
    cell->replyScrollView()->setFrame(QRectF());
    // An out-of-range row returns the cleared cell with shownRow -1, so edits made in it are not
    // stored.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;

    const int row = indexPath.row;
    cell->setShownRow(row);
    const plat::JsonValue &record = dataArray_[row];
    const double w = plat::Application::mainScreenBounds().width();
    const ForumRowLayout l = ForumRowLayout::forRecord(record, replyStates_[row] == QLatin1String("1"), w);
    // The saved draft is restored here, so the typed text follows the row rather than the cell.
    cell->replyTextView()->setText(drafts_[row]);

    auto ask = cell->askLabel();
    ask->setFrame(l.question);
    ask->setLineBreakMode(plat::LineBreakMode::WordWrap);
    ask->setNumberOfLines(10);
    ask->setText(record["question"].string());

    if (!l.strip.isEmpty()) {
        auto strip = cell->scrollView();
        strip->setFrame(l.strip);
        strip->setBackgroundColor(plat::Color::clearColor());
        strip->setContentSize(l.strip.size());
        strip->setClipsToBounds(true);
        const plat::JsonValue imgs = record["imgs"];
        for (std::size_t i = 0; i < l.pictures.size(); ++i) {
            auto picture = std::make_shared<plat::ImageView>(l.pictures[i]);
            picture->setBackgroundColor(plat::Color::redColor());
            picture->setUserInteractionEnabled(true);
            // l.pictures has one frame per "imgs" entry, so each index here names an existing
            // picture.
            picture->setImage(plat::Image::named(imgs[qsizetype(i)].string()));
            strip->addSubview(picture);
        }
    }

    cell->timeLabel()->setFrame(l.date);
    cell->timeLabel()->setText(kDate);
    cell->replyButton()->setFrame(l.replyLink);

    if (!l.replyArea.isEmpty()) {
        auto area = cell->replyScrollView();
        // A 1-point line sits at the top of the reply area; the first reply starts 5 points below
        // it.
        auto line = std::make_shared<plat::ImageView>(QRectF(10, 0, w - 30, 1));
        line->setImage(plat::Image::named(QStringLiteral("line")));
        area->addSubview(line);
        const plat::JsonValue replys = record["replys"];
        for (std::size_t i = 0; i < l.replies.size(); ++i) {
            auto label = std::make_shared<plat::Label>(l.replies[i]);
            label->setTextColor(plat::Color::rgb(145, 146, 148));
            label->setFont(plat::Font::systemFontOfSize(11));
            label->setLineBreakMode(plat::LineBreakMode::WordWrap);
            label->setNumberOfLines(10);
            label->setText(replys[qsizetype(i)]["content"].string());
            area->addSubview(label);
        }
        area->setFrame(l.replyArea);
    }

    // The card image is replaced by a stretchable version so that it fills cards of any height.
    cell->bgView()->setImage(plat::Image::named(QStringLiteral("bbs_bg"))->stretchableImage(5, 10));
    cell->bgView()->setFrame(l.card);
    cell->lineImgView()->setFrame(l.separator);
    cell->replyTextView()->setFrame(l.field);
    cell->submiteButto()->setFrame(l.submit);
    cell->setFrame(QRectF(0, 0, w, l.rowHeight));
    return cell;
}

void ForumViewController::setReplyState(ForumTableViewCell &cell, bool open)
{
    // If the table gives no index for the cell, or the row is outside the state list, nothing
    // changes.
    const auto index = listView_->indexPathForCell(cell);
    if (!index || index->row < 0 || index->row >= replyStates_.size())
        return;
    replyStates_[index->row] = open ? QStringLiteral("1") : QStringLiteral("0");
    // A submitted reply goes nowhere: its text is not kept.
    if (!open) {
        drafts_[index->row].clear();
        cell.replyTextView()->setText(QString());
    }
    // The whole table is reloaded because the row's height changes; heightForRowAtIndexPath runs
    // forRecord again with the new state.
    listView_->reloadData();
}

void ForumViewController::replyTheQuestion(ForumTableViewCell &cell) { setReplyState(cell, true); }

// The submitted text is ignored; only the box closes.
void ForumViewController::submiteTheReply(const QString &, ForumTableViewCell &cell) { setReplyState(cell, false); }

void ForumViewController::replyTextDidChange(ForumTableViewCell &cell)
{
    // The row comes from shownRow, so a cleared cell (-1) or a row outside drafts_ stores nothing.
    if (cell.shownRow() >= 0 && cell.shownRow() < drafts_.size())
        drafts_[cell.shownRow()] = cell.replyTextView()->text();
}
