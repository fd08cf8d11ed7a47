// The local card detail, the binding and recommending form and the card photo upload.
#include "cards/BindViewController.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "cards/UpMyCardViewController.h"

#include "account/ChangeInfoViewController.h"

#include "cards/QORThirdViewController.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Image.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/CaptureDevice.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ImageView.h"
#include "platform/view/TextField.h"
#include "platform/widgets/ImageViewer.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "tools/sample-server/Multipart.h"
#include "ui/FuNavigationViewController.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace cards_testing;

class LocalCards : public CardScreens {
protected:
    void TearDown() override
    {
        // Resets the default video device to null after each test, so that a missing camera or a
        // fed camera chosen by one test does not carry into the next.
        plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
        CardScreens::TearDown();
    }
    // The seed account's local card of that title.
    QJsonObject localCard(const QString &title)
    {
        // Asks the sample server directly for the seed account's cards, using an empty title, and
        // scans the returned dataList. When several rows share a title, the first one is returned;
        // when none matches, the result is an empty object that callers test with isEmpty.
        for (const QJsonValue &row : client.act("myCards", {{"id", userId}, {"title", ""}}).value("dataList").toArray())
            if (row.toObject().value("title").toString() == title)
                return row.toObject();
        return {};
    }
    // Pushes the detail screen on tab 2. When waitForReply is false, it returns as soon as the
    // push ends, which lets a test act while the detail request is still unanswered.
    std::shared_ptr<MyLocalCardDetailViewController> openLocal(const QString &id, bool waitForReply = true)
    {
        auto screen = std::make_shared<MyLocalCardDetailViewController>();
        screen->setCardId(id);
        push(screen, 2);
        if (waitForReply) {
            // The reply is shown once the overlay has gone: its hide ends by filling the screen.
            EXPECT_TRUE(waitUntil([&] { return !overlayShown(screen->view()); }));
        }
        return screen;
    }
    // Pushes the bind form on tab 2. In these tests type "0" is the binding form and "1" the
    // recommending form. cId and cardId are handed over unchanged, and cardId is left empty unless
    // a caller gives one.
    std::shared_ptr<BindViewController> openBind(const QString &type, const QString &cId, const QString &cardId = {})
    {
        auto screen = std::make_shared<BindViewController>();
        screen->setType(type);
        screen->setCId(cId);
        screen->setCardId(cardId);
        return push(screen, 2);
    }
    // Clears the field first so text from an earlier case cannot remain, and types only when there
    // is text, so an empty value leaves the field empty.
    static void fill(const std::shared_ptr<plat::TextField> &field, const QString &text)
    {
        field->setText(QString());
        if (!text.isEmpty())
            typeText(field, text);
    }
    // Picks a picture for a slot through its sheet and the picker.
    void pickPhoto(const std::shared_ptr<UpMyCardViewController> &screen, bool left, const QImage &picture,
                   const QString &source = QStringLiteral("相册"))
    {
        // The sheet is opened from the left or right photo button, and its button named by source
        // chooses the album or the camera.
        ASSERT_TRUE(tap(left ? screen->leftBtn() : screen->rightBtn()));
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(tapActionSheetButton(source));
        ASSERT_TRUE(finishAnimations());
        // The picker is expected to be presented by the upload screen itself, not by the
        // navigation stack.
        auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        // The "相册" label must open the photo library; any other label is expected to open the
        // camera.
        EXPECT_EQ(picker->sourceType(), source == "相册" ? plat::ImagePickerSourceType::PhotoLibrary
                                                          : plat::ImagePickerSourceType::Camera);
        picker->pick(picture);
        ASSERT_TRUE(finishAnimations());
        // Picking dismisses the picker, so nothing stays presented over the form afterwards.
        ASSERT_FALSE(screen->presentedViewController());
    }
    // Builds a plain 120 by 80 picture of one colour. Different colours give different encoded
    // bytes, which the upload test relies on when it compares the two slots.
    static QImage picture(QColor colour)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
};

TEST_F(LocalCards, DetailShowsTheCardAndItsPhotosFullScreen)
{
    // The seed account already has this card, so the detail opened below belongs to the same row
    // whose id the queries are checked against.
    const QJsonObject row = localCard("云岫商城购物卡");
    ASSERT_FALSE(row.isEmpty());
    auto screen = openLocal(row.value("id").toString());
    // The detail request carries exactly the action and the card id, with nothing else.
    EXPECT_EQ(lastQuery("myCardDetail"), "act=myCardDetail&id=" + row.value("id").toString());
    EXPECT_EQ(screen->title(), "卡详情");
    EXPECT_EQ(screen->textField1()->text(), "云岫商城购物卡");
    EXPECT_EQ(screen->textField2()->text(), "6228 3701 0042 1876");
    EXPECT_EQ(screen->textField3()->text(), "泉城路店办理，积分可抵现");
    EXPECT_EQ(screen->strId(), row.value("id").toString());
    // The name and number fields are read-only on the detail screen.
    EXPECT_FALSE(screen->textField1()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->textField2()->isUserInteractionEnabled());
    const auto moren = plat::Image::named("moren");
    // The photos load after the text fields are filled, so the test waits until both buttons show
    // an image other than the "moren" placeholder.
    ASSERT_TRUE(waitUntil([&] {
        return screen->leftBtn()->image() && screen->leftBtn()->image() != moren && screen->rightBtn()->image()
               && screen->rightBtn()->image() != moren;
    }));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "local-card-detail.png").isEmpty());

    // Tapping a photo opens the full-screen viewer, whose first image is the same one the button
    // shows.
    ASSERT_TRUE(tap(screen->rightBtn()));
    finishAnimations();
    auto viewer = findFirst<plat::ImageViewer>(app->window());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageViewAt(0)->image(), screen->rightBtn()->image());
    viewer->dismiss(false);
    finishAnimations();

    // The code handed over is the number shown.
    ASSERT_TRUE(tap(screen->recommendButton()));
    finishAnimations();
    auto bind = std::dynamic_pointer_cast<BindViewController>(tabNav(2)->topViewController());
    ASSERT_TRUE(bind);
    // Recommending from the detail opens the bind form with type "1", with the shown card number
    // as the card id and the detail's id as cId.
    EXPECT_EQ(bind->type(), "1");
    EXPECT_EQ(bind->cardId(), "6228 3701 0042 1876");
    EXPECT_EQ(bind->cId(), row.value("id").toString());
}

TEST_F(LocalCards, DetailWithoutACardStaysEmptyAndRecommendsWithEmptyIds)
{
    // A status of "500" means the card is not found. The fields stay empty and the photo buttons
    // get no image.
    server->script("myCardDetail", sample::Reply::json({{"status", "500"}}));
    auto screen = openLocal("1");
    EXPECT_TRUE(screen->textField1()->text().isEmpty());
    EXPECT_TRUE(screen->textField2()->text().isEmpty());
    EXPECT_FALSE(screen->leftBtn()->image());
    // A photo tapped before it has come shows the placeholder, never an empty viewer.
    ASSERT_TRUE(tap(screen->leftBtn()));
    finishAnimations();
    auto viewer = findFirst<plat::ImageViewer>(app->window());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageViewAt(0)->image(), plat::Image::named("moren"));
    viewer->dismiss(false);
    finishAnimations();
    tabNav(2)->popViewControllerAnimated(false);
    finishAnimations();

    // Before the reply: an empty id.
    server->script("myCardDetail", sample::Reply::noAnswer());
    auto waiting = openLocal("1", false);
    waiting->submite();
    finishAnimations();
    auto bind = std::dynamic_pointer_cast<BindViewController>(tabNav(2)->topViewController());
    ASSERT_TRUE(bind);
    // With nothing loaded yet, both ids handed to the bind form are empty strings.
    EXPECT_EQ(bind->cId(), "");
    EXPECT_EQ(bind->cardId(), "");
}

TEST_F(LocalCards, BindFormChecksEveryFieldLockedOnesToo)
{
    // A stored phone is set before the cases. Each case then sets its own phone, so the "no stored
    // phone" case really runs with none.
    UserInfo::SharedUserfo().setNowPhone("13800000000");
    struct Case {
        const char *name;
        QString type, phone, f1, f2, f3;
        bool sends;
    };
    // Each case fills only the editable fields. The locked field already holds the stored phone or
    // the card id, and "sends" tells whether the form should be accepted.
    const Case cases[] = {
        {"binding, all filled", "0", "13800000000", "", "8800123", "门店卡", true},
        {"binding, no number", "0", "13800000000", "", "", "门店卡", false},
        {"binding, no remark", "0", "13800000000", "", "8800123", "", false},
        {"binding, no stored phone", "0", "", "", "8800123", "门店卡", false},
        {"recommending, no merchant", "1", "13800000000", "", "", "好店", false},
        {"recommending, all filled", "1", "13800000000", "岱青超市", "", "好店", true},
    };
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserInfo::SharedUserfo().setNowPhone(c.phone);
        // A card id is passed only to the recommending form, where it fills the locked number
        // field.
        auto screen = openBind(c.type, "9", c.type == "1" ? "LQ 0532" : QString());
        EXPECT_EQ(screen->title(), c.type == "0" ? "绑定实体卡" : "推荐卡");
        // The binding form locks field 1, which shows the stored phone; the recommending form
        // locks field 2, which shows the card id.
        auto locked = c.type == "0" ? screen->textField1() : screen->textField2();
        EXPECT_FALSE(locked->isEnabled());
        EXPECT_EQ(locked->text(), c.type == "0" ? c.phone : QString("LQ 0532"));
        if (c.type == "1")
            fill(screen->textField1(), c.f1);
        else
            fill(screen->textField2(), c.f2);
        fill(screen->textField3(), c.f3);
        screen->submite();
        // An accepted form shows its success toast and then returns to the screen that opened it.
        if (c.sends) {
            ++sent;
            ASSERT_TRUE(waitToast(screen->view(), c.type == "0" ? "绑定成功" : "推荐成功"));
            // Back to the opener after the toast.
            ASSERT_TRUE(waitUntil([&] { return tabNav(2)->topViewController() != screen; }));
            finishAnimations();
        } else {
            // A refused form shows an alert and sends nothing; the form is popped by hand so the
            // next case starts fresh.
            ASSERT_TRUE(currentAlert());
            EXPECT_EQ(currentAlert()->message(), "请填写必要的信息");
            ASSERT_TRUE(tapAlertButton("确定"));
            tabNav(2)->popViewControllerAnimated(false);
            finishAnimations();
        }
        // The number of recommend requests grows only in the cases that send, so a refused form is
        // proven to send nothing.
        EXPECT_EQ(requestsFor("recommend").size(), std::size_t(sent));
    }
    const auto all = requestsFor("recommend");
    ASSERT_EQ(all.size(), 2u);
    // Binding sends state=1, with the stored phone as mobile and field 2 as card.
    EXPECT_EQ(queryOf(all[0]), "act=recommend&state=1&id=9&uid=" + userId + "&mobile=13800000000&card=8800123&remark=门店卡");
    // Recommending sends state=0, with the merchant name from field 1 in the mobile parameter and
    // the card id passed in as card.
    EXPECT_EQ(queryOf(all[1]), "act=recommend&state=0&id=9&uid=" + userId + "&mobile=岱青超市&card=LQ 0532&remark=好店");
}

TEST_F(LocalCards, BindKeepsTheFormOnFailureAndSendsDelimitersWhole)
{
    UserInfo::SharedUserfo().setNowPhone("13800000000");
    auto screen = openBind("0", "3");
    EXPECT_FALSE(renderToArtifact(app->window(), "bind-card.png").isEmpty());
    fill(screen->textField2(), "A&B=C+D");
    fill(screen->textField3(), "x&remark=hacked+1");
    // Pressing return on the last field does not submit the form; the check below confirms no
    // request went out.
    pressReturn(screen->textField3());
    EXPECT_TRUE(requestsFor("recommend").empty());
    // A status of "500" on recommend ends in the failure toast, and the form stays on top with
    // what was typed.
    server->script("recommend", sample::Reply::json({{"status", "500"}}));
    screen->submite();
    ASSERT_TRUE(waitToast(screen->view(), "操作失败"));
    endToasts(screen->view());
    EXPECT_EQ(tabNav(2)->topViewController(), screen);
    EXPECT_EQ(screen->textField2()->text(), "A&B=C+D");
    ASSERT_EQ(requestsFor("recommend").size(), 1u);
    const sample::Request r = requestsFor("recommend").front();
    // The &, = and + characters in each value reach the server inside that single parameter, so a
    // remark cannot turn into extra parameters.
    EXPECT_EQ(r.value("card"), "A&B=C+D");
    EXPECT_EQ(r.value("remark"), "x&remark=hacked+1");
    EXPECT_EQ(r.value("state"), "1");
}

TEST_F(LocalCards, UploadSendsTheCardInOneMultipartBodyAndItJoinsTheBag)
{
    // The upload screen is pushed on the home tab, the default of push.
    auto screen = push(std::make_shared<UpMyCardViewController>());
    fill(screen->textField1(), "泉映影城会员卡");
    fill(screen->textField2(), "WD 0531 7788");
    pickPhoto(screen, true, picture(Qt::red));
    pickPhoto(screen, false, picture(Qt::blue));
    ASSERT_FALSE(screen->leftData().isEmpty());
    ASSERT_FALSE(screen->rightData().isEmpty());
    // The picked picture is stored as JPEG bytes, matching the content type of the parts checked
    // below.
    EXPECT_TRUE(screen->leftData().startsWith("\xff\xd8\xff"));
    EXPECT_NE(screen->leftData(), screen->rightData());
    // A picked photo replaces the "photo_upload" placeholder on its button.
    EXPECT_TRUE(screen->leftBtn()->backgroundImageForState(plat::ControlStateNormal) != plat::Image::named("photo_upload"));
    EXPECT_FALSE(renderToArtifact(app->window(), "upload-card.png").isEmpty());

    screen->subMite();
    ASSERT_TRUE(waitToast(screen->view(), "上传成功"));
    const auto uploads = requestsFor("uploadCard");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    QList<sample::FormPart> parts;
    ASSERT_TRUE(sample::parseMultipart(uploads[0].header("content-type"), uploads[0].body, &parts));
    QStringList names;
    for (const auto &p : parts)
        names << p.name;
    // All six parts arrive in this order: the text fields first, then the front and side pictures.
    EXPECT_EQ(names, QStringList({"code", "id", "remark", "title", "front", "side"}));
    EXPECT_EQ(parts[0].data, "WD 0531 7788");
    EXPECT_EQ(parts[1].data, userId.toUtf8());
    EXPECT_TRUE(parts[2].data.isEmpty()); // an empty remark is sent, not left out
    EXPECT_EQ(QString::fromUtf8(parts[3].data), "泉映影城会员卡");
    EXPECT_EQ(parts[4].fileName, "img.jpg");
    EXPECT_EQ(parts[4].contentType, "image/jpeg");
    EXPECT_EQ(parts[4].data, screen->leftData());
    EXPECT_EQ(parts[5].data, screen->rightData());
    // The form keeps its contents.
    EXPECT_EQ(screen->textField1()->text(), "泉映影城会员卡");
    // After a successful upload, the card appears in the account's card list as read back from the
    // server.
    EXPECT_FALSE(localCard("泉映影城会员卡").isEmpty());
}

TEST_F(LocalCards, UploadChecksTheFormBeforeSending)
{
    struct Case {
        const char *name;
        QString title, code;
        bool left, right, sends;
    };
    // A title made only of spaces counts as filled, and only the case with both photos picked and
    // both texts filled is expected to send.
    const Case cases[] = {
        {"no name", "", "123", true, true, false},
        {"no number", "卡", "", true, true, false},
        {"one photo", "卡", "123", true, false, false},
        {"name of spaces", "   ", "123", true, true, true},
    };
    std::size_t sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new screen so no text or picture from the previous case remains.
        auto screen = push(std::make_shared<UpMyCardViewController>());
        fill(screen->textField1(), c.title);
        fill(screen->textField2(), c.code);
        if (c.left)
            pickPhoto(screen, true, picture(Qt::green));
        if (c.right)
            pickPhoto(screen, false, picture(Qt::green));
        screen->subMite();
        if (c.sends) {
            ++sent;
            ASSERT_TRUE(waitToast(screen->view(), "上传成功"));
        } else {
            // EXPECT is used instead of ASSERT so that a missing toast still lets the loop check
            // the remaining cases.
            EXPECT_TRUE(waitToast(screen->view(), "请填写必要的卡信息"));
        }
        EXPECT_EQ(requestsFor("uploadCard").size(), sent);
        endToasts(screen->view());
        tabNav(0)->popViewControllerAnimated(false);
        finishAnimations();
    }
    // The same picture in both slots is sent twice; the name of spaces as typed.
    QList<sample::FormPart> parts;
    // The last upload comes from the "name of spaces" case, the only one that sends.
    const auto upload = requestsFor("uploadCard").back();
    ASSERT_TRUE(sample::parseMultipart(upload.header("content-type"), upload.body, &parts));
    ASSERT_EQ(parts.size(), 6);
    EXPECT_EQ(parts[3].data, "   ");
    EXPECT_EQ(parts[4].data, parts[5].data);
}

TEST_F(LocalCards, UploadReportsAFailingOrUnreadableReply)
{
    // Each reply is paired with the toast it should cause. A reply in HTML cannot be read and ends
    // as a pending intent named after the typed card name.
    const std::pair<sample::Reply, QString> replies[] = {
        {sample::Reply::json({{"status", "500"}}), "上传失败"},
        // Not an answer that can be read: asked again, then kept to be settled.
        {sample::Reply::raw("<html>oops</html>", "text/html"), intentPendingText("卡")}, // named by the card name typed
    };
    for (const auto &[reply, text] : replies) {
        auto screen = push(std::make_shared<UpMyCardViewController>());
        fill(screen->textField1(), "卡");
        fill(screen->textField2(), "1");
        pickPhoto(screen, true, picture(Qt::red));
        pickPhoto(screen, false, picture(Qt::red));
        server->script("uploadCard", reply);
        screen->subMite();
        ASSERT_TRUE(waitToast(screen->view(), text));
        endToasts(screen->view());
        tabNav(0)->popViewControllerAnimated(false);
        finishAnimations();
        // Any intent kept for the account is struck out so that the next reply starts with none
        // pending.
        for (const PendingIntent &kept : PendingIntents::ofAccount(userId))
            PendingIntents::strike(kept.key);
    }
}

// A picture of the picker's grid that a tap picks, or null.
std::shared_ptr<plat::ImageView> pickerThumbnail(const std::shared_ptr<plat::ImagePickerController> &picker)
{
    // The first image view that takes taps and already has a picture is returned, following the
    // order findAll yields.
    for (auto &v : findAll<plat::ImageView>(picker->view()))
        if (v->isUserInteractionEnabled() && v->image())
            return v;
    return nullptr;
}

// What a presented picker shows a person: its screen's title and every text of its view, once
// its pictures are there.
QStringList pickerSays(const std::shared_ptr<plat::ImagePickerController> &picker)
{
    // It waits for a tappable picture so that the folder's contents have loaded before the texts
    // are read. The screen title goes first, and only shown, non-empty labels follow.
    EXPECT_TRUE(waitUntil([&] { return pickerThumbnail(picker) != nullptr; }));
    QStringList texts{picker->topViewController()->title()};
    for (const auto &label : findAll<plat::Label>(picker->view()))
        if (isShown(label) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Without a camera the card photo's "拍照" and the avatar's "手机拍照" show the same: the camera
// picker standing in with the picture folder, whose picture fills the slot or the avatar. With a
// camera "拍照" takes the camera's picture.
TEST_F(LocalCards, WithoutACameraBothCameraChoicesShowThePictureFolder)
{
    // The folder holds a single picture, so it is the one the thumbnail tap picks.
    QTemporaryDir photos;
    ASSERT_TRUE(picture(Qt::green).save(photos.filePath("card.png")));
    // Points "photos/folder" at the temporary folder, which the picker is expected to show when no
    // camera exists.
    plat::UserDefaults::standardUserDefaults().setObject(photos.path(), "photos/folder");
    // From here on there is no video device.
    plat::CaptureDevice::setNoVideoDeviceForTesting();
    const auto pickFromFolder = [](const std::shared_ptr<plat::ImagePickerController> &picker) {
        ASSERT_TRUE(tap(pickerThumbnail(picker)));
        ASSERT_TRUE(finishAnimations());
    };

    auto card = push(std::make_shared<UpMyCardViewController>());
    ASSERT_TRUE(tap(card->leftBtn()));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapActionSheetButton("拍照"));
    ASSERT_TRUE(finishAnimations());
    // Choosing "拍照" without a camera raises no alert; the camera picker opens and shows the folder
    // instead.
    EXPECT_FALSE(currentAlert());
    auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(card->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), plat::ImagePickerSourceType::Camera);
    const QStringList cardSays = pickerSays(picker);
    EXPECT_EQ(cardSays.front(), "照片");
    EXPECT_FALSE(renderToArtifact(app->window(), "upload-card-no-camera.png").isEmpty());
    pickFromFolder(picker);
    EXPECT_FALSE(card->presentedViewController());
    // The folder's picture fills the left slot as JPEG bytes.
    EXPECT_TRUE(card->leftData().startsWith("\xff\xd8\xff"));
    tabNav(0)->popViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());

    auto editor = push(std::make_shared<ChangeInfoViewController>());
    ASSERT_TRUE(tap(editor->tabelview()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0))));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapActionSheetButton("手机拍照"));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(currentAlert());
    picker = std::dynamic_pointer_cast<plat::ImagePickerController>(editor->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), plat::ImagePickerSourceType::Camera);
    // The avatar's "手机拍照" shows exactly the same title and texts as the card photo's picker.
    EXPECT_EQ(pickerSays(picker), cardSays);
    EXPECT_FALSE(renderToArtifact(app->window(), "avatar-no-camera.png").isEmpty());
    pickFromFolder(picker);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_FALSE(editor->imgData().isEmpty());
    tabNav(0)->popViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());

    card = push(std::make_shared<UpMyCardViewController>());
    // With a camera that feeds frames, "拍照" takes the camera's picture. Only the right slot of
    // this new screen is filled, so the left one stays empty.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(std::make_shared<plat::FrameFeeder>());
    pickPhoto(card, false, picture(Qt::yellow), "拍照");
    EXPECT_TRUE(card->leftData().isEmpty());
    EXPECT_FALSE(card->rightData().isEmpty());
}

// The first camera of a run, in a program of its own whose user folders are all in one temporary
// folder: the card photo's "拍照" writes nothing outside the app root. The media framework's
// registry is in the app's caches.
TEST(CardPhotoCamera, WritesNothingOutsideTheAppRoot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.filePath("root");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each of these variables points to its own folder inside the temporary one, so any file the
    // child writes through them lands there.
    for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(name)));
        environment.insert(name, folder.filePath(name));
    }
    // GStreamer registry overrides are removed so the registry goes to its default place, and the
    // shard variables are removed so the child's only test is not filtered out.
    for (const char *name : {"GST_REGISTRY", "GST_REGISTRY_1_0", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
        environment.remove(name);
    // The child reads this variable to set its app root before opening any screen.
    environment.insert("QORVANE_HOME", root);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test binary, allowing only the disabled camera test to run.
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=CardPhotoCamera.DISABLED_OpensTheCamera"});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QByteArray output = program.readAll();
    ASSERT_EQ(program.exitCode(), 0) << output.constData();
    // Exit code 0 alone is not enough: the output must also show the single test passed, since a
    // filter that matches nothing would also exit with 0.
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();

    QStringList outside;
    // Hidden and system files are listed too, in every subfolder.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Any file not under the app root is recorded by its path relative to the temporary
        // folder.
        if (!path.startsWith(root + "/"))
            outside << path.mid(folder.path().size() + 1);
    }
    EXPECT_TRUE(outside.isEmpty()) << qPrintable(outside.join(' '));
    // The GStreamer registry is expected inside the app root's caches folder.
    EXPECT_FALSE(QDir(root + "/Library/Caches/gstreamer-1.0").entryList(QDir::Files).isEmpty());
}

// Run by the test above only, as a program of its own.
TEST(CardPhotoCamera, DISABLED_OpensTheCamera)
{
    // The app root comes from QORVANE_HOME, set by the parent test, and is set before the screen
    // is created.
    plat::AppFolders::setRoot(qEnvironmentVariable("QORVANE_HOME"));
    auto card = std::make_shared<UpMyCardViewController>();
    // No signed-in app runs here, so the upload screen gets its own navigation controller and
    // window.
    auto nav = FuNavigationViewController::initWithRootViewController(card);
    auto window = showInWindow(nav);
    ASSERT_TRUE(tap(card->leftBtn()));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tapActionSheetButton("拍照"));
    ASSERT_TRUE(finishAnimations());
    auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(card->presentedViewController());
    ASSERT_TRUE(picker);
    // The camera picker is closed with its "取消" button, after which nothing stays presented.
    ASSERT_TRUE(tap(findButton(picker->navigationBar(), "取消")));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(card->presentedViewController());
}

} // namespace
