// The photo picker: the grid, choosing, handing over and closing.
#include "ui/Cell.h"
#include "ui/MainViewController.h"

#include "platform/core/Image.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PhotoLibrary.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::IndexPath;

namespace {

// Records each handover as one list of images; the tests expect either no call or exactly one.
class Receiver : public MainViewControllerDelegate {
public:
    void selectTheImg(const std::vector<plat::ImagePtr> &images) override { calls.push_back(images); }
    std::vector<std::vector<plat::ImagePtr>> calls;
};

// The device's library, reporting its groups in other ways a library may: the same group twice,
// a second group listing some of the same photos, and the end of the enumeration as no group.
class RepeatingLibrary : public plat::PhotoLibrary {
public:
    // Wraps the base enumeration: for every group it reports, passes the group on twice, then a
    // new group holding its first two photos, then a null group. Each group must hold at least two
    // assets for begin() + 2.
    void enumerateSavedPhotos(GroupBlock groupBlock, FailureBlock failureBlock) override
    {
        plat::PhotoLibrary::enumerateSavedPhotos(
            [groupBlock](std::shared_ptr<plat::PhotoGroup> group) {
                groupBlock(group);
                groupBlock(group);
                std::vector<std::shared_ptr<plat::PhotoAsset>> some(group->assets().begin(),
                                                                    group->assets().begin() + 2);
                groupBlock(std::make_shared<plat::PhotoGroup>("最近添加", some));
                groupBlock(nullptr);
            },
            failureBlock);
    }
};

class RefusingLibrary : public plat::PhotoLibrary {
public:
    void enumerateSavedPhotos(GroupBlock, FailureBlock failureBlock) override
    {
        // Reports a failure at once and never calls the group block, as when access is refused.
        failureBlock({plat::kPhotoErrorDomain, -3311, "用户拒绝访问"});
    }
};

// Photo k has the colour of kColours[k] and is k minutes old, so the grid shows them in order.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::darkGray,
                           Qt::darkRed, Qt::darkGreen, Qt::darkBlue};

class PhotoPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the picker's photo folder setting at a Pictures folder under the app root, then
        // shows a host controller in a window so the picker can be presented over it.
        folder = appRoot() + "/Pictures";
        QDir().mkpath(folder);
        plat::UserDefaults::standardUserDefaults().setObject(folder, "photos/folder");
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(host);
    }

    // `count` photos of assorted shapes.
    void writePhotos(int count)
    {
        // The four shapes repeat: wide, tall, small square and 4:3, so the handover test sees
        // thumbnails made from each.
        const QSize sizes[] = {{400, 100}, {60, 300}, {20, 20}, {640, 480}};
        const QDateTime now = QDateTime::currentDateTime();
        for (int k = 0; k < count; ++k) {
            QImage image(sizes[k % 4], QImage::Format_RGB32);
            image.fill(colour(k));
            const QString path = photoPath(k);
            // Odd k is saved as JPG and even k as PNG; photoPath gives the matching extension.
            ASSERT_TRUE(image.save(path, k % 2 ? "JPG" : "PNG"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Photo k is dated k + 1 minutes back, so photo 0 is newest and the grid opens with
            // it: p00 is row 0 item 0 and p06 is row 2 item 0.
            file.setFileTime(now.addSecs(-60 * (k + 1)), QFileDevice::FileModificationTime);
        }
    }
    // Past ten photos the hue is k * 7 mod 360, so photo 27 has hue 189.
    static QColor colour(int k) { return k < 10 ? kColours[k] : QColor::fromHsv(k * 7 % 360, 200, 200); }
    // Zero-padded to two digits: k = 6 gives "/p06.png" and k = 27 gives "/p27.jpg".
    QString photoPath(int k) const { return folder + QString("/p%1.%2").arg(k, 2, 10, QChar('0')).arg(k % 2 ? "jpg" : "png"); }

    // Presents the picker as its openers do and waits for `photos` photos.
    void open(int photos, std::shared_ptr<plat::PhotoLibrary> library = nullptr)
    {
        // Each open makes a new picker and navigation controller and gives it the current
        // receiver, so tests replace the receiver before reopening.
        picker = std::make_shared<MainViewController>();
        if (library)
            picker->setPhotoLibrary(library);
        picker->setDelegate(receiver);
        nav = FuNavigationViewController::initWithRootViewController(picker);
        host->presentViewController(nav, true);
        ASSERT_TRUE(finishAnimations());
        // Waits first for the presentation and then for the photo count, and lays out so visible
        // cells exist for cellAt.
        ASSERT_TRUE(waitUntil([&] { return picker->numberOfPhotos() == photos; }));
        window->layoutIfNeeded();
    }

    std::shared_ptr<Cell> cellAt(int row, int item) const
    {
        // Takes the row (section) first and the item second, while indexPathForItem takes item
        // then section; gives null for a cell that is off screen or not a Cell.
        return std::dynamic_pointer_cast<Cell>(
            picker->collectionview()->cellForItemAtIndexPath(IndexPath::indexPathForItem(item, row)));
    }
    // Taps once the picker is quiet; the Now forms while its lookups still run.
    bool tapPhoto(int row, int item) const { return waitForQuiet() && tapPhotoNow(row, item); }
    // Does not wait for quiet, so the tap lands while earlier thumbnail lookups may still be
    // pending.
    bool tapPhotoNow(int row, int item) const
    {
        auto cell = cellAt(row, item);
        return cell && tapNow(cell->img());
    }
    bool tapDone() const { return tap(findButton(nav->view(), "完成")); }
    bool tapDoneNow() const { return tapNow(findButton(nav->view(), "完成")); }
    // Finishes animations before checking, so a dismissal still animating counts as closed.
    bool closed() const { return finishAnimations() && !host->presentedViewController(); }
    // Which photo a handed-over picture shows, by its colour.
    static QColor colourOf(const plat::ImagePtr &image)
    {
        // Reads the centre pixel, which every photo's single fill colour covers.
        return image ? image->pixels().pixelColor(image->pixels().rect().center()) : QColor();
    }
    static bool near(const QColor &a, const QColor &b)
    {
        // Allows up to 11 per channel so that JPG compression and scaling still match.
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
               std::abs(a.blue() - b.blue()) < 12;
    }

    QString folder;
    std::shared_ptr<FuNavigationViewController> host, nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<MainViewController> picker;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

} // namespace

// Seven photos at three per row give sections of 3, 3 and 1.
TEST_F(PhotoPicker, SevenPhotosMakeRowsOfThreeThreeAndOne)
{
    writePhotos(7);
    open(7);
    EXPECT_EQ(picker->title(), "照片");
    auto grid = picker->collectionview();
    ASSERT_EQ(grid->numberOfSections(), 3);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 3);
    EXPECT_EQ(grid->numberOfItemsInSection(1), 3);
    EXPECT_EQ(grid->numberOfItemsInSection(2), 1);
    // urlArr keeps canonical file URLs as strings, grouped by row like the grid.
    EXPECT_EQ(picker->urlArr()[0][0], QUrl::fromLocalFile(QFileInfo(photoPath(0)).canonicalFilePath()).toString());
    EXPECT_EQ(picker->urlArr()[2][0], QUrl::fromLocalFile(QFileInfo(photoPath(6)).canonicalFilePath()).toString());
    // Three 100-point squares fill a row; rows follow each other below the bar.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::indexPathForItem(2, 0)), QRectF(220, 0, 100, 100));
    // Row items sit at x 0, 110 and 220 in a 320-wide grid; a lone item is at (320 - 100) / 2 =
    // 110, and row 2 starts at y = 200 with no gap between rows.
    EXPECT_EQ(grid->frameForItemAtIndexPath(IndexPath::indexPathForItem(0, 2)), QRectF(110, 200, 100, 100)); // a lone item is centred
    auto cell = cellAt(1, 1);
    ASSERT_TRUE(cell);
    // Row 1 item 1 is the fifth photo, index 4.
    EXPECT_TRUE(near(colourOf(cell->img()->image()), colour(4)));
    // The mark is 20 square, inset 5 from the top right: 100 - 5 - 20 = 75.
    EXPECT_EQ(cell->selectImg()->frame(), QRectF(75, 5, 20, 20));
    EXPECT_EQ(cell->selectImg()->image(), plat::Image::named("zfz_fxkw"));
    EXPECT_EQ(cell->reuseIdentifier(), "TmrCell");
    auto done = findButton(nav->view(), "完成");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->frame().size(), QSizeF(50, 23));
}

TEST_F(PhotoPicker, HandsOverExactlyTheChosenThumbnailsEvenWhenDoneIsTappedAtOnce)
{
    writePhotos(7);
    open(7);
    // Chosen from the end backwards, with one photo chosen and unchosen again; "完成" straight
    // after the last tap, before any lookup has answered.
    ASSERT_TRUE(tapPhoto(2, 0));
    // Taps so far: photo 6, then photo 1; photo 2 is chosen and unchosen again, then photo 0. The
    // handover must still come in grid order 0, 1, 6.
    ASSERT_TRUE(tapPhotoNow(0, 1));
    ASSERT_TRUE(tapPhotoNow(0, 2));
    ASSERT_TRUE(tapPhotoNow(0, 2));
    ASSERT_TRUE(tapPhotoNow(0, 0));
    EXPECT_EQ(cellAt(0, 2)->selectImg()->image(), plat::Image::named("zfz_fxkw"));
    EXPECT_EQ(cellAt(0, 0)->selectImg()->image(), plat::Image::named("quan"));
    // Confirms Done is tapped while lookups are still pending.
    EXPECT_TRUE(picker->isLookingUp());
    ASSERT_TRUE(tapDoneNow());
    // Checked below: receiver->calls stays at one entry.
    ASSERT_TRUE(tapDoneNow()); // a second tap hands over nothing more

    ASSERT_TRUE(waitUntil([&] { return !receiver->calls.empty(); }));
    EXPECT_TRUE(closed());
    ASSERT_EQ(receiver->calls.size(), 1u);
    const auto &images = receiver->calls[0];
    ASSERT_EQ(images.size(), 3u);
    // In the grid's order, each the photo's own square thumbnail whatever the photo's shape.
    const int photos[] = {0, 1, 6};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(near(colourOf(images[k]), colour(photos[k])));
        // Each image is a kThumbnailSize square, even photo 0, which is 400 by 100.
        EXPECT_EQ(images[k]->pixels().size(), QSize(plat::PhotoAsset::kThumbnailSize, plat::PhotoAsset::kThumbnailSize));
        EXPECT_EQ(images[k]->size().width(), images[k]->size().height());
    }
}

TEST_F(PhotoPicker, ClosingWithoutHandingOver)
{
    writePhotos(4);
    struct Case {
        const char *name;
        bool choose;
        bool back;
        bool delegate;
        bool staysOpen;
    };
    // Done with nothing chosen closes without a call, Back closes and drops the choice, and with
    // no delegate Done leaves the picker open, so that case dismisses it before the next open.
    const Case cases[] = {
        {"done with nothing chosen", false, false, true, false},
        {"back with a choice", true, true, true, false},
        {"done without a delegate", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        receiver = std::make_shared<Receiver>();
        open(4);
        if (!c.delegate)
            picker->setDelegate({});
        if (c.choose) {
            ASSERT_TRUE(tapPhoto(0, 1));
            // Waits for the lookup so the selection count reflects the finished lookup.
            ASSERT_TRUE(waitUntil([&] { return !picker->isLookingUp(); }));
            EXPECT_EQ(picker->selectImgs().size(), 1u);
        }
        ASSERT_TRUE(c.back ? tapBackButton(nav) : tapDone());
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(closed(), !c.staysOpen);
        EXPECT_TRUE(receiver->calls.empty());
        if (c.staysOpen) {
            host->dismissViewControllerAnimated(false);
            ASSERT_TRUE(closed());
        }
    }
}

TEST_F(PhotoPicker, ReusedCellsShowTheirOwnPhotosChoice)
{
    // Thirty photos make 10 rows of three, taller than the screen, so scrolling reuses cells.
    writePhotos(30);
    open(30);
    auto grid = picker->collectionview();
    ASSERT_EQ(grid->numberOfSections(), 10);
    ASSERT_TRUE(tapPhoto(0, 0));
    ASSERT_TRUE(tapPhoto(1, 2));
    // Scroll to the end: the cells of the first rows come back for the last ones.
    grid->setContentOffset(QPointF(0, grid->contentSize().height() - grid->bounds().height() + grid->contentInset().bottom));
    window->layoutIfNeeded();
    ASSERT_FALSE(cellAt(0, 0));
    auto last = cellAt(9, 0);
    ASSERT_TRUE(last);
    // The reused cells now show rows 7 to 9, none chosen, so none may keep the chosen mark from
    // rows 0 and 1.
    for (auto &cell : grid->visibleCells()) {
        auto photo = std::dynamic_pointer_cast<Cell>(cell);
        ASSERT_TRUE(photo);
        EXPECT_FALSE(photo->isSelect());
        EXPECT_EQ(photo->selectImg()->image(), plat::Image::named("zfz_fxkw"));
    }
    ASSERT_TRUE(tap(last->img()));
    // Item 0 of row 9 is photo 27.
    EXPECT_TRUE(picker->isChosen(IndexPath::indexPathForItem(0, 9)));
    EXPECT_EQ(last->selectImg()->image(), plat::Image::named("quan"));

    grid->setContentOffset(QPointF(0, -grid->contentInset().top));
    window->layoutIfNeeded();
    ASSERT_TRUE(cellAt(0, 0));
    EXPECT_EQ(cellAt(0, 0)->selectImg()->image(), plat::Image::named("quan"));
    EXPECT_EQ(cellAt(0, 1)->selectImg()->image(), plat::Image::named("zfz_fxkw"));
    EXPECT_EQ(cellAt(1, 2)->selectImg()->image(), plat::Image::named("quan"));
    // Leaves photo 5 (row 1 item 2) and photo 27 chosen, the two checked in the handover.
    ASSERT_TRUE(tapPhoto(0, 0)); // from chosen to not chosen
    EXPECT_FALSE(picker->isChosen(IndexPath::indexPathForItem(0, 0)));
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitUntil([&] { return !receiver->calls.empty(); }));
    ASSERT_EQ(receiver->calls[0].size(), 2u);
    EXPECT_TRUE(near(colourOf(receiver->calls[0][0]), colour(5)));
    EXPECT_TRUE(near(colourOf(receiver->calls[0][1]), colour(27)));
}

TEST_F(PhotoPicker, ListsEachPhotoOnceHoweverTheGroupsAreReported)
{
    writePhotos(7);
    // Every group is reported twice plus a partial copy, yet each of the seven photos is listed
    // once.
    open(7, std::make_shared<RepeatingLibrary>());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(picker->numberOfPhotos(), 7);
    EXPECT_EQ(picker->collectionview()->numberOfSections(), 3);
    EXPECT_EQ(picker->collectionview()->numberOfItemsInSection(2), 1);
    QStringList addresses;
    for (const auto &row : picker->urlArr())
        for (const auto &address : row)
            addresses << address;
    // removeDuplicates returns how many it removed, so 0 means every address appears once.
    EXPECT_EQ(addresses.removeDuplicates(), 0);
}

TEST_F(PhotoPicker, NoAccessOrNoPhotosLeavesTheGridEmpty)
{
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "no photos");
        // Refused access and an empty folder both give no photos, so open(0) is satisfied at once
        // and Done closes without a call.
        open(0, refused ? std::shared_ptr<plat::PhotoLibrary>(std::make_shared<RefusingLibrary>()) : nullptr);
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(picker->collectionview()->numberOfSections(), 0);
        ASSERT_TRUE(tapDone());
        EXPECT_TRUE(closed());
        EXPECT_TRUE(receiver->calls.empty());
    }
}

TEST_F(PhotoPicker, LeavesOutAPhotoDeletedSinceTheGridWasFilled)
{
    writePhotos(4);
    open(4);
    // Photo 1 is deleted after the grid was filled; choosing it with photo 2 hands over only photo
    // 2.
    ASSERT_TRUE(QFile::remove(photoPath(1)));
    ASSERT_TRUE(tapPhoto(0, 1));
    ASSERT_TRUE(tapPhoto(0, 2));
    ASSERT_TRUE(tapDone());
    ASSERT_TRUE(waitUntil([&] { return !receiver->calls.empty(); }));
    ASSERT_EQ(receiver->calls[0].size(), 1u);
    EXPECT_TRUE(near(colourOf(receiver->calls[0][0]), colour(2)));
    EXPECT_TRUE(closed());

    // With only deleted photos chosen there is nothing to hand over: the picker just closes.
    receiver = std::make_shared<Receiver>();
    // Photo 1's file is gone, so the folder now holds three photos, 0, 2 and 3.
    open(3);
    ASSERT_TRUE(QFile::remove(photoPath(0)));
    ASSERT_TRUE(tapPhoto(0, 0));
    ASSERT_TRUE(tapDone());
    // Nothing is handed over here, so the test waits on the dismissal itself.
    EXPECT_TRUE(waitUntil([&] { return !host->presentedViewController(); }));
    EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(PhotoPicker, Gallery)
{
    writePhotos(10);
    open(10);
    ASSERT_TRUE(tapPhoto(0, 1));
    ASSERT_TRUE(tapPhoto(1, 0));
    ASSERT_TRUE(tapPhoto(2, 2));
    // Waits for the lookups so the saved image shows every chosen mark and thumbnail.
    ASSERT_TRUE(waitUntil([&] { return !picker->isLookingUp(); }));
    EXPECT_FALSE(renderToArtifact(window, "photo_picker.png").isEmpty());
}
