/*
 * Fills a banner list of kRows sample estate rows and pushes a district detail screen when a row
 * is tapped. The title comes from type_, which is read only in viewDidLoad. The static helpers
 * tilePicture, pictureOnLeft and sampleAddress give each row its content from the row number
 * alone. cellForRowAtIndexPath uses them to decide which side of a reused cell carries the picture
 * and which carries the tile with its two labels.
 */
#include "news/TownModelViewController.h"

#include "news/CollegeDetailViewController.h"
#include "news/CommityTableViewCell.h"
#include "platform/core/Image.h"
#include "platform/view/NavigationController.h"

TownModelViewController::TownModelViewController() = default;
TownModelViewController::~TownModelViewController() = default;

QString TownModelViewController::tilePicture(int row)
{
    const char *const tiles[] = {"xiaoqu_lvbg", "xiaoqu_chengbg", "xiaoqu_hongbg", "xiaoqu_lanbg"};
    // The extra + 4 and % 4 keep a negative row in range: -1 % 4 is -1, then +4 gives 3, so row -1
    // gets the last tile.
    return QString::fromLatin1(tiles[((row % 4) + 4) % 4]);
}

// Even rows, row 0 among them, put the picture on the left. Odd rows, negative ones included, put
// it on the right.
bool TownModelViewController::pictureOnLeft(int row) { return row % 2 == 0; }

// The one sample address, repeated 11 times, makes a long text for the lower label.
QString TownModelViewController::sampleAddress() { return QStringLiteral("泉景小区经十路88号").repeated(11); }

void TownModelViewController::viewDidLoad()
{
    BannerListViewController::viewDidLoad();
    // A type other than "0" or "1" leaves whatever title the base set.
    if (type_ == QLatin1String("0"))
        setTitle(QStringLiteral("城区小区"));
    else if (type_ == QLatin1String("1"))
        setTitle(QStringLiteral("乡镇小区"));
}

int TownModelViewController::numberOfRowsInSection(plat::TableView &, int) { return kRows; }

std::shared_ptr<plat::TableViewCell> TownModelViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommityTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = CommityTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    // A reused cell may come from a row of the other parity, so every row sets both sides and
    // hides or shows all four labels again.
    const bool left = pictureOnLeft(indexPath.row);
    auto pictureSide = left ? cell->leftImg() : cell->rightImg();
    auto textSide = left ? cell->rightImg() : cell->leftImg();
    auto textUp = left ? cell->rightUpLabel() : cell->leftUpLabel();
    auto textDown = left ? cell->rightDownLabel() : cell->leftDownLabel();
    auto hiddenUp = left ? cell->leftUpLabel() : cell->rightUpLabel();
    auto hiddenDown = left ? cell->leftDownLabel() : cell->rightDownLabel();
    pictureSide->setImage(plat::Image::named(QStringLiteral("y.jpg")));
    hiddenUp->setHidden(true);
    hiddenDown->setHidden(true);
    // The tile picture goes in the image view on the text side, behind the labels.
    textSide->setImage(plat::Image::named(tilePicture(indexPath.row)));
    textUp->setHidden(false);
    textDown->setHidden(false);
    textUp->setText(QStringLiteral("花园校区A"));
    textDown->setText(sampleAddress());
    return cell;
}

std::optional<double> TownModelViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 73.0;
}

void TownModelViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // The row is only deselected with animation; every row opens the same detail screen, whatever
    // its index.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto home = std::make_shared<CollegeDetailViewController>();
    home->setType(QStringLiteral("2"));
    home->setCTitle(QStringLiteral("花园小区A"));
    // Nothing is pushed when the list is not inside a navigation controller.
    if (auto nav = navigationController())
        nav->pushViewController(home, true);
}
