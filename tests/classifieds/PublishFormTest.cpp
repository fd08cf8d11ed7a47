/*
 * Checks the publish-form screens (rental, job offer, resume and second-hand forms) through the
 * shared PublishFormViewController interface. It covers table shape, the dataDic record, the
 * bottom buttons, cell reuse while scrolling and the photo strip. Fixture helpers scroll a row
 * into view before taking its cell, type into a row and end with Return, and scroll to the end and
 * back to force reuse. They also compare visible cells with form->layout(), which holds each row's
 * key, hint, choice and disclosure flags. Photo tests write images into a folder recorded in user
 * defaults and set whether a camera exists with setDefaultVideoDeviceForTesting before tapping the
 * strip's add tile.
 */
#include "classifieds/HousingForms.h"
#include "classifieds/JobForms.h"
#include "classifieds/SecondHandForms.h"

#include "platform/device/CaptureDevice.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/Cell.h"
#include "ui/SegListView.h"

#include <QDir>
#include <QImage>

#include <functional>

using namespace testing_support;

namespace {

class PublishForm : public ClassifiedScreenTest {
protected:
    // Scrolls the row to the middle and lays out first, because only laid-out rows have a cell.
    // Returns null if that cell is not an EditeTableViewCell.
    std::shared_ptr<EditeTableViewCell> row(const std::shared_ptr<PublishFormViewController> &form, int section, int index)
    {
        auto table = form->listView();
        table->scrollToRowAtIndexPath({section, index}, plat::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<EditeTableViewCell>(table->cellForRowAtIndexPath({section, index}));
    }
    // Types into a row's field and ends editing with Return.
    void typeInto(const std::shared_ptr<PublishFormViewController> &form, int section, int index, const QString &text)
    {
        auto cell = row(form, section, index);
        // ASSERT in a void helper only returns from the helper, so callers wrap typeInto in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell->rightTextField()));
        typeText(cell->rightTextField(), text);
        pressReturn(cell->rightTextField());
        EXPECT_FALSE(cell->rightTextField()->isEditing());
    }
    // Scrolls to the far end of the form and back again, so rows are reused for others.
    void scrollAwayAndBack(const std::shared_ptr<PublishFormViewController> &form)
    {
        auto table = form->listView();
        // Index of the last section. Scrolling to its last row and then back to row 0 pushes the
        // top cells off screen and brings them back as reused cells.
        const int last = table->numberOfSections() - 1;
        table->scrollToRowAtIndexPath({last, table->numberOfRowsInSection(last) - 1}, plat::TableViewScrollPosition::Bottom, false);
        table->layoutIfNeeded();
        table->scrollToRowAtIndexPath({0, 0}, plat::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
    }
    // Every text row on screen shows its field and no check box; every choice row the reverse.
    void expectOneInputPerRow(const std::shared_ptr<PublishFormViewController> &form)
    {
        auto table = form->listView();
        for (const auto &path : table->indexPathsForVisibleRows()) {
            auto cell = std::dynamic_pointer_cast<EditeTableViewCell>(table->cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            // layout().sections is indexed by section and then row, the same as the table's index
            // paths. Its choice flag marks rows that should show the check box.
            const bool choice = form->layout().sections[size_t(path.section)][size_t(path.row)].choice;
            EXPECT_EQ(cell->tmrCheckBox()->isHidden(), !choice) << path.section << "/" << path.row;
            EXPECT_EQ(cell->rightTextField()->isHidden(), choice) << path.section << "/" << path.row;
        }
    }
    void writePhotos(int count)
    {
        const QString folder = appRoot() + "/Pictures";
        QDir().mkpath(folder);
        // The folder path is stored under the user default "photos/folder" before any file is
        // written into it.
        plat::UserDefaults::standardUserDefaults().setObject(folder, "photos/folder");
        for (int k = 0; k < count; ++k) {
            QImage image(120, 90, QImage::Format_RGB32);
            // Hue steps of 80 give each photo its own fill, for example 0, 80, 160 and 240 for
            // four photos.
            image.fill(QColor::fromHsv(k * 80 % 360, 200, 220));
            ASSERT_TRUE(image.save(folder + QString("/p%1.png").arg(k)));
        }
    }
    std::shared_ptr<plat::ActionSheet> tapAddTile(const std::shared_ptr<PublishFormViewController> &form)
    {
        // Resetting to the top puts the add tile in the table header on screen. Returns null when
        // the tap fails; otherwise it returns the current action sheet, which is null if none
        // opened.
        form->listView()->setContentOffset(QPointF(0, 0));
        window->layoutIfNeeded();
        if (!tap(form->addPictureView()->addImageView()))
            return nullptr;
        finishAnimations();
        return plat::ActionSheet::currentActionSheet();
    }
    static QStringList titlesOf(const plat::ActionSheet &sheet)
    {
        // Collects every button title in index order, the cancel button included.
        QStringList titles;
        for (int i = 0; i < sheet.numberOfButtons(); ++i)
            titles << sheet.buttonTitleAtIndex(i);
        return titles;
    }
};

} // namespace

TEST_F(PublishForm, EachFormHasItsRowsRecordAndButtons)
{
    // Each entry gives a factory, the title, the row count per section and the record's keys in
    // the order QVariantMap returns them (empty when the form keeps no record). It also gives the
    // bottom button titles, whether a photo strip is the table header, and the table's top and
    // bottom insets.
    const struct {
        std::function<std::shared_ptr<PublishFormViewController>()> make;
        QString title;
        std::vector<int> rows;
        QStringList recordKeys; // empty: no record
        QStringList buttons;
        bool strip;
        double tableTop, tableBottom;
    } forms[] = {
        {[] { return std::make_shared<RentOfficeBuildingViewController>(); }, "", {3, 2, 1, 2, 3},
         {"address", "buildings", "description", "from", "linkMan", "phone", "region", "rentMoney", "space", "title", "type"},
         {"保存", "发布"}, true, 0, 74},
        {[] { return std::make_shared<ForRentViewController>(); }, "求租房", {3, 2, 3},
         {"description", "from", "linkMan", "money", "phone", "region", "rooms", "title"}, {"保存", "发布"}, false, 0, 64},
        {[] { return std::make_shared<RentWholeViewController>(); }, "整套出租", {2, 3, 2, 3}, {}, {"保存", "发布"}, true, 0, 74},
        {[] { return std::make_shared<PublishPositionViewController>(); }, "发布招聘信息", {1, 7, 2},
         {"address", "company", "linkMan", "phone", "positionCategory", "positionName", "salay", "workRegion",
          "workingExpence", "workingRequest"},
         {"保存"}, false, 33, 64},
        {[] { return std::make_shared<CreateResumeViewController>(); }, "创建简历", {6, 2, 1},
         {"brithday", "comment", "eduBackGround", "expence", "from", "name", "phone", "position", "salary"},
         {"创建简历"}, true, 0, 64},
        {[] { return std::make_shared<ResumeViewController>(); }, "简历中心", {6, 2, 1}, {}, {"保存"}, false, 0, 64},
        {[] { return std::make_shared<SecondMarkPublishViewController>(); }, "二手交易", {2, 1, 1, 3},
         {"description", "from", "linkMan", "phone", "price", "region", "title"}, {"发布"}, true, 0, 64},
        {[] { return std::make_shared<SecondCarPublishViewController>(); }, "二手车", {6, 3},
         {"category", "description", "distance", "from", "linkMan", "phone", "price", "region", "time"},
         {"保存", "发布"}, true, 0, 64},
    };
    for (const auto &f : forms) {
        auto form = push(f.make());
        SCOPED_TRACE(form->title().toStdString());
        EXPECT_EQ(form->title(), f.title);
        auto table = form->listView();
        EXPECT_EQ(table->style(), plat::TableViewStyle::Grouped);
        // Laid out over the screen's height when the view loaded.
        EXPECT_EQ(table->frame(), QRectF(8, f.tableTop, 304, 568 - f.tableTop - f.tableBottom));
        EXPECT_EQ(form->view()->backgroundColor(), QColor(225, 230, 233));
        ASSERT_EQ(table->numberOfSections(), int(f.rows.size()));
        for (size_t s = 0; s < f.rows.size(); ++s)
            EXPECT_EQ(table->numberOfRowsInSection(int(s)), f.rows[s]);
        // A section one past the last reports zero rows.
        EXPECT_EQ(form->numberOfRowsInSection(*table, int(f.rows.size())), 0);
        EXPECT_EQ(form->keepsRecord(), !f.recordKeys.isEmpty());
        EXPECT_EQ(form->dataDic().keys(), f.recordKeys);
        // Every key except from starts as an empty string; from is not checked here.
        for (const QString &key : f.recordKeys) {
            if (key != "from") {
                EXPECT_EQ(form->dataDic().value(key), QString(""));
            }
        }
        EXPECT_EQ(bool(form->addPictureView()), f.strip);
        if (f.strip) {
            EXPECT_EQ(table->tableHeaderView(), form->addPictureView());
        }

        // The buttons under the last section: they send nothing and change nothing.
        const int last = int(f.rows.size()) - 1;
        // The last section's footer is 58 high to hold the buttons, while other footers are 5.
        EXPECT_EQ(table->rectForFooterInSection(last).height(), 58);
        EXPECT_EQ(table->rectForFooterInSection(0).height(), 5);
        table->scrollToRowAtIndexPath({last, f.rows.back() - 1}, plat::TableViewScrollPosition::Bottom, false);
        // Setting the offset to the content height minus the visible height, clamped at 0, shows
        // the bottom of the table, so the footer buttons can be tapped.
        table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->bounds().height())));
        window->layoutIfNeeded();
        ASSERT_EQ(form->buttons().size(), size_t(f.buttons.size()));
        // The record and the request count are saved so the taps can be shown to change neither.
        const QVariantMap before = form->dataDic();
        const size_t requests = server->server().requests().size();
        for (int i = 0; i < f.buttons.size(); ++i) {
            auto button = form->buttons()[size_t(i)];
            EXPECT_EQ(button->currentTitle(), f.buttons[i]);
            // Two buttons are 125 wide at x 18 and 18 + 143 = 161. A single button spans the full
            // 304 width. All sit at y 20 and are 38.5 high.
            const QRectF expected = f.buttons.size() == 2 ? QRectF(18 + i * 143, 20, 125, 38.5) : QRectF(0, 20, 304, 38.5);
            EXPECT_EQ(button->frame(), expected);
            EXPECT_TRUE(tap(button));
        }
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), form);
        EXPECT_EQ(form->dataDic(), before);
        EXPECT_EQ(server->server().requests().size(), requests);
        // The file name joins the layout's button titles, section count, table top and strip flag,
        // which differ for each of the eight forms, so no screenshot overwrites another.
        EXPECT_FALSE(renderToArtifact(window, "form-" + form->layout().buttons.join("") + "-" +
                                                  QString::number(form->layout().sections.size()) + "-" +
                                                  QString::number(f.tableTop) + QString::number(f.strip) + ".png")
                         .isEmpty());
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(PublishForm, TypedValuesAndChoicesSurviveScrolling)
{
    auto form = push<RentOfficeBuildingViewController>();
    ASSERT_NO_FATAL_FAILURE(typeInto(form, 0, 0, "历城区华山"));
    EXPECT_EQ(form->dataDic().value("region"), QString("历城区华山"));
    // An emptied field stores the empty text.
    ASSERT_NO_FATAL_FAILURE(typeInto(form, 3, 0, "x"));
    auto title = row(form, 3, 0);
    // Tapping, deleting the one character and pressing Return ends editing with an empty field.
    ASSERT_TRUE(tap(title->rightTextField()));
    pressBackspace(title->rightTextField());
    pressReturn(title->rightTextField());
    EXPECT_EQ(form->dataDic().value("title"), QString(""));
    // Typing that never ended editing is not stored.
    EXPECT_EQ(form->dataDic().value("phone"), QString(""));

    // The choice: a tap marks the entry and stores its index.
    auto choice = row(form, 4, 2);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->tmrCheckBox()->selectedIndex(), 0);
    ASSERT_TRUE(tap(choice->tmrCheckBox()->items().at(1)));
    EXPECT_EQ(form->dataDic().value("from"), QString("1"));
    EXPECT_EQ(choice->tmrCheckBox()->selectedIndex(), 1);

    scrollAwayAndBack(form);
    // After reuse, each visible row must still show only its own kind of input, and typed text and
    // the choice must come back.
    expectOneInputPerRow(form);
    EXPECT_EQ(row(form, 0, 0)->rightTextField()->text(), "历城区华山");
    auto emptied = row(form, 3, 0);
    EXPECT_EQ(emptied->rightTextField()->text(), "");
    EXPECT_EQ(emptied->rightTextField()->placeholder(), "8-28字");
    expectOneInputPerRow(form);
    EXPECT_EQ(row(form, 4, 2)->tmrCheckBox()->selectedIndex(), 1);
    ASSERT_TRUE(tap(row(form, 4, 2)->tmrCheckBox()->items().at(0)));
    EXPECT_EQ(form->dataDic().value("from"), QString("0"));

    // Every row the table drew with text is reused for rows whose record is empty: they show
    // their hints, never another row's text.
    auto table = form->listView();
    // Every text row is fetched through row, so it is laid out before its field text is compared
    // with the record. Its placeholder is compared with the hint, and its key and accessory with
    // the layout.
    for (int s = 0; s < table->numberOfSections(); ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            const auto &spec = form->layout().sections[size_t(s)][size_t(r)];
            if (spec.choice)
                continue;
            auto cell = row(form, s, r);
            const QString stored = form->dataDic().value(spec.key).toString();
            EXPECT_EQ(cell->rightTextField()->text(), stored) << spec.key.toStdString();
            EXPECT_EQ(cell->rightTextField()->placeholder(), spec.hint) << spec.key.toStdString();
            EXPECT_EQ(cell->key(), spec.key);
            EXPECT_EQ(cell->accessoryType(), spec.disclosure ? plat::TableViewCellAccessoryType::DisclosureIndicator
                                                             : plat::TableViewCellAccessoryType::None);
        }
    // A row with a disclosure indicator only deselects.
    ASSERT_TRUE(tap(row(form, 0, 1)));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    // No row stays selected, and no controller was pushed.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(PublishForm, FormsWithoutRecordShowHintsAgain)
{
    // Both forms had no record keys in the first test, so typing and choosing must leave dataDic
    // empty.
    for (auto form : {std::static_pointer_cast<PublishFormViewController>(std::make_shared<RentWholeViewController>()),
                      std::static_pointer_cast<PublishFormViewController>(std::make_shared<ResumeViewController>())}) {
        push(form);
        SCOPED_TRACE(form->title().toStdString());
        ASSERT_NO_FATAL_FAILURE(typeInto(form, 0, 0, "阳光花园"));
        // The resume's section 0 has six rows with a choice at row 1, so it uses section 0 row 1.
        // The whole-flat form's section 0 has only two rows, so it uses section 3 row 2.
        const int choiceSection = form->layout().sections[0].size() > 2 && form->layout().sections[0][1].choice ? 0 : 3;
        const int choiceRow = choiceSection == 0 ? 1 : 2;
        ASSERT_TRUE(tap(row(form, choiceSection, choiceRow)->tmrCheckBox()->items().at(1)));
        EXPECT_EQ(row(form, choiceSection, choiceRow)->tmrCheckBox()->selectedIndex(), 1);
        EXPECT_TRUE(form->dataDic().isEmpty());
        scrollAwayAndBack(form);
        // reloadData rebuilds every cell from the form. With nothing recorded, the text comes back
        // empty with its hint, and the choice comes back at index 0.
        form->listView()->reloadData();
        window->layoutIfNeeded();
        auto first = row(form, 0, 0);
        EXPECT_EQ(first->rightTextField()->text(), "");
        EXPECT_EQ(first->rightTextField()->placeholder(), form->layout().sections[0][0].hint);
        EXPECT_EQ(row(form, choiceSection, choiceRow)->tmrCheckBox()->selectedIndex(), 0);
        expectOneInputPerRow(form);
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(PublishForm, ResumeChoiceIsKept)
{
    auto form = push<CreateResumeViewController>();
    // Row 1 of section 0 is the two-item choice labelled 男 and 女. Choosing index 1 stores "1"
    // under from.
    auto sex = row(form, 0, 1);
    EXPECT_EQ(sex->tmrCheckBox()->items().size(), 2u);
    EXPECT_TRUE(findLabel(sex, "男") && findLabel(sex, "女"));
    EXPECT_EQ(sex->tmrCheckBox()->selectedIndex(), 0);
    ASSERT_TRUE(tap(sex->tmrCheckBox()->items().at(1)));
    EXPECT_EQ(form->dataDic().value("from"), QString("1"));
    scrollAwayAndBack(form);
    EXPECT_EQ(row(form, 0, 1)->tmrCheckBox()->selectedIndex(), 1);
    // Its add tile does nothing.
    EXPECT_FALSE(tapAddTile(form));
    // The add tile is still inside the strip.
    EXPECT_EQ(form->addPictureView()->addImageView()->superview(), form->addPictureView());
}

TEST_F(PublishForm, JobOfferSegmentsOnlyLog)
{
    auto form = push<PublishPositionViewController>();
    auto bar = form->segView();
    ASSERT_TRUE(bar);
    // The segment bar is the first subview of the form's view.
    EXPECT_EQ(form->view()->subviews().front(), bar);
    EXPECT_TRUE(isShown(bar->labelArray().at(1)));
    ASSERT_TRUE(tap(bar->labelArray().at(1)));
    // Tapping the second segment writes exactly one line with that tag. Section 1 keeps the 7 rows
    // the first test counted.
    EXPECT_EQ(logged("====回掉=").size(), 1);
    EXPECT_TRUE(logged("====回掉=").front().contains("个人信息发布"));
    EXPECT_EQ(form->listView()->numberOfRowsInSection(1), 7);
    // All three section headers are 5 high, and the table background is fully transparent.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(form->listView()->rectForHeaderInSection(s).height(), 5);
    EXPECT_EQ(form->listView()->backgroundColor().alpha(), 0);
}

TEST_F(PublishForm, AlbumPhotosFillTheStripOnce)
{
    // The video device is set to null before the form and its sheet exist, so no camera choice is
    // built.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    // Four photos on disk give the album something to count in the waits below.
    writePhotos(4);
    auto form = push<RentOfficeBuildingViewController>();
    auto strip = form->addPictureView();

    // Without a camera only the album is offered; cancelling changes nothing.
    auto sheet = tapAddTile(form);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "上传照片");
    EXPECT_EQ(titlesOf(*sheet), QStringList({"从相册中上传", "取消"}));
    ASSERT_TRUE(tapActionSheetButton("取消"));
    EXPECT_FALSE(form->presentedViewController());

    // Confirming with nothing marked leaves the strip as it was.
    ASSERT_TRUE(tapAddTile(form));
    ASSERT_TRUE(tapActionSheetButton("从相册中上传"));
    ASSERT_TRUE(finishAnimations());
    auto albumNav = std::dynamic_pointer_cast<plat::NavigationController>(form->presentedViewController());
    ASSERT_TRUE(albumNav);
    auto album = std::dynamic_pointer_cast<MainViewController>(albumNav->topViewController());
    ASSERT_TRUE(album);
    // The album fills in its photos later, so the test waits until all four written files are
    // counted before confirming.
    ASSERT_TRUE(waitUntil([&] { return album->numberOfPhotos() == 4; }));
    ASSERT_TRUE(tap(findButton(albumNav->view(), "完成")));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(form->presentedViewController());
    EXPECT_EQ(strip->addImageView()->superview(), strip);

    // Three photos: three pictures 85 points apart, and no add tile any more.
    ASSERT_TRUE(tapAddTile(form));
    ASSERT_TRUE(tapActionSheetButton("从相册中上传"));
    ASSERT_TRUE(finishAnimations());
    albumNav = std::dynamic_pointer_cast<plat::NavigationController>(form->presentedViewController());
    album = std::dynamic_pointer_cast<MainViewController>(albumNav->topViewController());
    ASSERT_TRUE(waitUntil([&] { return album->numberOfPhotos() == 4; }));
    window->layoutIfNeeded();
    // Tapping the images of items 0 to 2 marks three of the four photos.
    for (int item = 0; item < 3; ++item) {
        auto cell = std::dynamic_pointer_cast<Cell>(
            album->collectionview()->cellForItemAtIndexPath(plat::IndexPath::indexPathForItem(item, 0)));
        ASSERT_TRUE(cell && tap(cell->img()));
    }
    ASSERT_TRUE(tap(findButton(albumNav->view(), "完成")));
    // Confirming dismisses the album, and the test waits until nothing is presented.
    ASSERT_TRUE(waitUntil([&] { return !form->presentedViewController(); }));
    finishAnimations();
    EXPECT_FALSE(strip->addImageView()->superview());
    const auto pictures = findAll<plat::ImageView>(strip->scrollView());
    std::vector<std::shared_ptr<plat::ImageView>> shown;
    // Only image views that have an image and are 80 wide count as pictures, so other image views
    // inside the strip's scroll view are ignored.
    for (const auto &p : pictures)
        if (p->image() && p->frame().width() == 80)
            shown.push_back(p);
    ASSERT_EQ(shown.size(), 3u);
    // Picture i sits at x 85·i, which gives 0, 85 and 170. Each is 80 square at y 7.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[size_t(i)]->frame(), QRectF(85 * i, 7.5, 80, 80));
    // 255 = 3 × 85, the width taken by three pictures.
    EXPECT_EQ(strip->scrollView()->contentSize(), QSizeF(255, 100));
    EXPECT_FALSE(renderToArtifact(window, "form-rental-photos.png").isEmpty());
}

TEST_F(PublishForm, CameraIsOfferedOnlyWithACameraAndItsPhotoIsNotKept)
{
    // A FrameFeeder as the default video device makes a camera available, so the sheet adds a
    // third choice.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(std::make_shared<plat::FrameFeeder>());
    auto form = push<RentOfficeBuildingViewController>();
    auto sheet = tapAddTile(form);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(titlesOf(*sheet), QStringList({"从相册中上传", "拍照上传", "取消"}));
    ASSERT_TRUE(tapActionSheetButton("拍照上传"));
    ASSERT_TRUE(finishAnimations());
    auto camera = std::dynamic_pointer_cast<plat::ImagePickerController>(form->presentedViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), plat::ImagePickerSourceType::Camera);
    EXPECT_TRUE(camera->allowsEditing());
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // pick hands the picker a 64x48 red image. The picker closes, but the strip still shows its
    // add tile.
    camera->pick(photo);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(form->presentedViewController());
    EXPECT_EQ(form->addPictureView()->addImageView()->superview(), form->addPictureView());
    // Reset so later tests start with no camera.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
}

TEST_F(PublishForm, WholeFlatAlbumHandsNothingBack)
{
    writePhotos(2);
    auto form = push<RentWholeViewController>();
    ASSERT_TRUE(tap(form->addPictureView()->addImageView()));
    ASSERT_TRUE(finishAnimations());
    // This form opens the album straight from the tile, with no action sheet.
    EXPECT_FALSE(plat::ActionSheet::currentActionSheet());
    auto albumNav = std::dynamic_pointer_cast<plat::NavigationController>(form->presentedViewController());
    ASSERT_TRUE(albumNav);
    auto album = std::dynamic_pointer_cast<MainViewController>(albumNav->topViewController());
    // No delegate is set on the album.
    ASSERT_TRUE(album && !album->delegate());
}

TEST_F(PublishForm, SecondHandFormsKeepWhatIsTypedAndChosenAndTheirAddTileDoesNothing)
{
    // Each entry gives the form, the section holding its 个人/商家 choice, and section 0's captions
    // and hints.
    const struct {
        std::function<std::shared_ptr<PublishFormViewController>()> make;
        int choiceSection;
        QStringList captions; // section 0, in order
        QStringList hints;
    } forms[] = {
        {[] { return std::make_shared<SecondMarkPublishViewController>(); }, 3, {"标题", "描述"}, {"平板电脑", "iPad"}},
        {[] { return std::make_shared<SecondCarPublishViewController>(); }, 1,
         {"区域", "类别", "上牌时间", "行驶里程", "描述", "价格"}, {"泺驰 青枫 1.6L", "黑色", "2014年", "万里", "好车", "万元"}},
    };
    // Two photos are written so the album would have photos if a tile opened it.
    writePhotos(2);
    for (const auto &f : forms) {
        auto form = push(f.make());
        SCOPED_TRACE(form->title().toStdString());
        for (int r = 0; r < f.captions.size(); ++r) {
            auto cell = row(form, 0, r);
            EXPECT_EQ(cell->leftLabel()->text(), f.captions[r]);
            EXPECT_EQ(cell->rightTextField()->placeholder(), f.hints[r]);
            // Every section 0 row shows a disclosure indicator.
            EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
        }
        // A new form marks 个人; 商家 stores "1" and stays marked through scrolling.
        auto choice = row(form, f.choiceSection, 2);
        EXPECT_TRUE(findLabel(choice, "个人") && findLabel(choice, "商家"));
        EXPECT_EQ(choice->tmrCheckBox()->selectedIndex(), 0);
        ASSERT_TRUE(tap(choice->tmrCheckBox()->items().at(1)));
        EXPECT_EQ(form->dataDic().value("from"), QString("1"));
        // Nothing is checked or completed: a mileage or a price is stored as typed.
        const int typedRow = f.captions.size() > 2 ? 3 : 0;
        const QString key = form->layout().sections[0][size_t(typedRow)].key;
        ASSERT_NO_FATAL_FAILURE(typeInto(form, 0, typedRow, "12"));
        // Row 1 of the choice section is the phone row, since "abc" is later read back under
        // phone.
        ASSERT_NO_FATAL_FAILURE(typeInto(form, f.choiceSection, 1, "abc"));
        scrollAwayAndBack(form);
        expectOneInputPerRow(form);
        EXPECT_EQ(row(form, f.choiceSection, 2)->tmrCheckBox()->selectedIndex(), 1);
        EXPECT_EQ(row(form, 0, typedRow)->rightTextField()->text(), "12");
        EXPECT_EQ(form->dataDic().value(key), QString("12"));
        EXPECT_EQ(form->dataDic().value("phone"), QString("abc"));

        // The add tile neither offers photos nor opens the album.
        EXPECT_FALSE(tapAddTile(form));
        EXPECT_FALSE(form->presentedViewController());
        EXPECT_EQ(form->addPictureView()->addImageView()->superview(), form->addPictureView());
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    // No form in this test sent any request, even after the typing, choosing and taps.
    EXPECT_TRUE(server->server().requests().empty());
}
