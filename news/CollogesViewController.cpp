/*
 * Serves the college list from a five-step cycle of sample content: rowContent picks picture and
 * texts by row, cellForRowAtIndexPath reuses or builds a CollegeTableViewCell and fills it, and
 * didSelectRowAtIndexPath pushes the college-town news for row 0 and a sample school home for the
 * rest.
 */
#include "news/CollogesViewController.h"

#include "news/CollegeDetailViewController.h"
#include "news/CollegeTableViewCell.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/Image.h"
#include "platform/view/NavigationController.h"

namespace {
const QString &aroundCollege()
{
    // Built once on first use: a fixed prefix followed by the same two characters 27 times.
    static const QString text = QStringLiteral("大学周围的") + QStringLiteral("商家").repeated(27);
    return text;
}
const QString &aroundCollegeShort()
{
    static const QString text = QStringLiteral("大学周的") + QStringLiteral("商家").repeated(27);
    return text;
}
} // namespace

CollogesViewController::CollogesViewController() = default;
CollogesViewController::~CollogesViewController() = default;

QString CollogesViewController::sampleSchool() { return QStringLiteral("山大"); }

CollogesViewController::RowContent CollogesViewController::rowContent(int row)
{
    // The double modulo keeps k in 0 to 4 even for a negative row: row -1 gives ((-1 % 5) + 5) % 5
    // = 4.
    const int k = ((row % 5) + 5) % 5;
    const QString picture = QStringLiteral("college_bg%1").arg(k);
    switch (k) {
    case 0:
        // Only row 0 gets this first upper text; rows 5, 10 and so on share k 0 but show the other
        // name.
        return {picture, row == 0 ? QStringLiteral("大学城商家") : QStringLiteral("山东大学"), aroundCollege()};
    case 1:
        return {picture, sampleSchool(), aroundCollege()};
    case 2:
        // Row 7 gives k 2, so the picture college_bg2 and the shorter lower text.
        return {picture, QStringLiteral("山东师范大学"), aroundCollegeShort()};
    case 3:
        return {picture, QStringLiteral("山师"), aroundCollege()};
    default:
        return {picture, QStringLiteral("济南职业学院"), aroundCollege()};
    }
}

void CollogesViewController::viewDidLoad()
{
    BannerListViewController::viewDidLoad();
    setTitle(QStringLiteral("大学城"));
}

int CollogesViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> CollogesViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    // A reused cell of another class casts to null and is treated like an empty queue, so a fresh
    // cell is built.
    auto cell = std::dynamic_pointer_cast<CollegeTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = CollegeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    const RowContent content = rowContent(indexPath.row);
    cell->bgImg()->setImage(plat::Image::named(content.picture));
    cell->upLabel()->setText(content.upper);
    cell->downLabel()->setText(content.lower);
    return cell;
}

std::optional<double> CollogesViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 61.0;
}

void CollogesViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Every row other than 0 opens a school home of type "1" titled with sampleSchool, whatever
    // name the row shows.
    tableView.deselectRowAtIndexPath(indexPath, true);
    plat::ViewControllerPtr next;
    if (indexPath.row == 0) {
        auto news = std::make_shared<LocalNewsViewController>();
        news->setType(QStringLiteral("4"));
        next = news;
    } else {
        auto home = std::make_shared<CollegeDetailViewController>();
        home->setCTitle(sampleSchool());
        home->setType(QStringLiteral("1"));
        next = home;
    }
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
