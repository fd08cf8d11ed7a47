/*
 * Exercises the profile editor against a seeded TestServer. The tests check how its four rows show
 * the stored record and how the nickname screen, sex sheet, photo picker and birthday picker write
 * into it. They also check what the multipart updateUserInfo upload carries and what comes back
 * into the record. SetUp gives each test a fresh server, points the shared client at it, marks
 * seed account 1 as logged in and builds a navigation stack; open() then pushes a new editor.
 * submitAndWaitForStore taps the bar's submit button and waits in turn for one more upload, the
 * success toast and the HasChangePersonInfo notification, so a test can read the record straight
 * after. Further tests cover the nickname length bound, replies that are no success and
 * EditableTableViewCell's layout.
 */
#include "account/ChangeInfoViewController.h"
#include "account/ChangeNickNameViewController.h"
#include "account/EditableTableViewCell.h"
#include "account/LoginInputrCell.h"
#include "cards/MemberCenterHeadView.h"
#include "cards/QORThirdViewController.h"

#include "ui/FuNavigationViewController.h"
#include "net/LQHttpClient.h"
#include "platform/net/HttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/DatePicker.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/widgets/WebImage.h"
#include "store/StoredValue.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "tools/sample-server/Multipart.h"

#include <QDir>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The seed's account 1: 泉城小王, "M", born 1990-01-02, no avatar.
const QString kSeedUser = QStringLiteral("1");

// Waits until the reply finishes and returns its whole body; the manager and the reply both live
// only for this call.
QByteArray fetch(const QString &url)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    waitUntil([&] { return reply->isFinished(); });
    return reply->readAll();
}

// Reads the raw user-defaults entry rather than the record's getters, so a key never written comes
// back null and can be told apart from the record's defaults.
QString stored(const char *key)
{
    return plat::UserDefaults::standardUserDefaults().stringForKey(QString::fromLatin1(key));
}

class ProfileEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh seeded server per test keeps one test's scripts and logged requests out of the
        // next.
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(kSeedUser);
        user.setHasLogin(QStringLiteral("1"));
        // Saved before any editor opens, so the editor and the upload see account 1 as logged in.
        user.save();
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
    }

    void setRecord(const QString &nick, const QString &sex, const QString &birthday)
    {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setNikename(nick);
        user.setSex(sex);
        user.setBirthday(birthday);
        // The three fields the editor's rows show are saved together, so each test opens on a
        // known record.
        user.save();
    }

    void open()
    {
        editor = std::make_shared<ChangeInfoViewController>();
        nav->pushViewController(editor, false);
        ASSERT_TRUE(finishAnimations());
    }

    std::shared_ptr<plat::TableViewCell> row(int index) const
    {
        return editor->tabelview()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(index, 0));
    }
    QString detail(int index) const { return row(index)->detailTextLabel()->text(); }
    bool tapRow(int index)
    {
        // The tap's result is kept, but animations are finished either way, so a pushed screen or
        // sheet is settled before the caller looks.
        const bool ok = tap(row(index));
        finishAnimations();
        return ok;
    }
    bool tapSubmit() { return tap(findButton(nav->navigationBar(), "提交")); }

    bool hasToast(const QString &text) const { return takeToast(editor->view(), text); }
    bool hasSpinner() const { return overlayShown(editor->view()); }

    // The profile uploads that reached the server, and the parts of one.
    std::vector<sample::Request> uploads() const { return server->server().requestsFor("updateUserInfo"); }
    QList<sample::FormPart> partsOf(const sample::Request &request) const
    {
        QList<sample::FormPart> parts;
        // A body that does not parse fails the test through the EXPECT; the caller still gets the
        // list.
        EXPECT_TRUE(sample::parseMultipart(request.header("content-type"), request.body, &parts));
        return parts;
    }
    static QStringList names(const QList<sample::FormPart> &parts)
    {
        QStringList out;
        for (const auto &p : parts)
            out << p.name;
        return out;
    }
    static QString text(const QList<sample::FormPart> &parts, const QString &name)
    {
        const sample::FormPart *p = sample::findPart(parts, name);
        // A missing part gives a null string, so a comparison fails instead of dereferencing null.
        return p ? QString::fromUtf8(p->data) : QString();
    }

    // Taps "提交" and waits until the server's values are in the record.
    void submitAndWaitForStore()
    {
        bool posted = false;
        // The observer is registered before the tap so a quick notification is not missed, and
        // removed at the end because its callback writes to the local flag.
        auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
            "HasChangePersonInfo", {}, [&](const plat::Notification &) { posted = true; });
        // Counting from the uploads already made lets a test submit several times.
        const std::size_t before = uploads().size();
        ASSERT_TRUE(tapSubmit());
        ASSERT_TRUE(waitUntil([&] { return uploads().size() == before + 1; }));
        ASSERT_TRUE(waitUntil([&] { return hasToast("更新成功"); }));
        ASSERT_TRUE(waitUntil([&] { return posted; }));
        plat::NotificationCenter::defaultCenter().removeObserver(token);
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<ChangeInfoViewController> editor;
};

TEST_F(ProfileEditor, ShowsTheRecordAndRenders)
{
    setRecord("小王", "M", "1991-03-04");
    open();
    EXPECT_EQ(editor->title(), "个人资料");
    EXPECT_TRUE(editor->imgData().isEmpty());
    const QStringList titles = {"头像", "昵称", "性别", "年龄"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row(i)->textLabel()->text(), titles[i]);
        EXPECT_EQ(row(i)->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // The avatar row is 60 points high, the others 44.
    EXPECT_EQ(row(0)->frame().height(), 60);
    EXPECT_EQ(row(1)->frame().height(), 44);
    EXPECT_EQ(detail(1), "小王");
    EXPECT_EQ(detail(2), "男");
    // The birthday detail is the stored string as is.
    EXPECT_EQ(detail(3), "1991-03-04");
    ASSERT_TRUE(editor->headIcon());
    // The avatar ends where the detail texts end, left of the disclosure arrow.
    row(0)->layoutIfNeeded();
    const double detailsRight = row(1)->detailTextLabel()->frame().right();
    // The 40-point avatar sits 10 points down, centred in the 60-point row, with its right edge on
    // the detail texts' right edge.
    EXPECT_EQ(editor->headIcon()->frame(), QRectF(detailsRight - 40, 10, 40, 40));
    EXPECT_LE(editor->headIcon()->frame().right(), row(0)->contentView()->frame().right());
    EXPECT_LT(row(0)->contentView()->frame().right(), 320 - 15 - 8);
    // With no avatar path the placeholder image is shown.
    EXPECT_EQ(editor->headIcon()->image(), plat::Image::named("moren"));
    EXPECT_TRUE(findButton(nav->navigationBar(), "提交"));
    EXPECT_FALSE(renderToArtifact(window, "profile-editor.png").isEmpty());

    // The sex row: only "M" and "F" have words.
    const std::pair<const char *, const char *> sexes[] = {{"F", "女"}, {"X", ""}, {"m", ""}};
    // X and lowercase m both show empty text, so the match is case-sensitive.
    for (const auto &[sex, shown] : sexes) {
        UserInfo::SharedUserfo().setSex(sex);
        editor->tabelview()->reloadData();
        EXPECT_EQ(detail(2), QString(shown)) << sex;
    }
    // Reloads leave one avatar view, in the first row.
    int avatars = 0;
    // Any image view that is the avatar or sits at its frame counts, so a second copy left by a
    // reload is caught.
    for (auto &v : findAll<plat::ImageView>(editor->tabelview()))
        if (v == editor->headIcon() || v->frame() == editor->headIcon()->frame())
            ++avatars;
    EXPECT_EQ(avatars, 1);
    EXPECT_EQ(editor->headIcon()->superview(), row(0)->contentView());
    EXPECT_EQ(editor->headIcon()->frame(), QRectF(detailsRight - 40, 10, 40, 40));
}

TEST_F(ProfileEditor, AnEditedNicknameShowsInItsRowHoweverLong)
{
    setRecord("小王", "M", "1991-03-04");
    open();
    EXPECT_FALSE(renderToArtifact(window, "profile-nickname-before.png").isEmpty());
    const struct {
        const char *nickname;
        bool fits; // the whole text fits beside the title
    } cases[] = {{"泉城小王的周末时光与大明湖畔的一壶清茶", false}, {"阿明", true}, {"Wang Xiaoming 王", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nickname);
        ASSERT_TRUE(tapRow(1));
        auto nick = std::dynamic_pointer_cast<ChangeNickNameViewController>(nav->topViewController());
        ASSERT_TRUE(nick);
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            nick->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        typeText(cell->inputTextField(), QString::fromUtf8(c.nickname));
        ASSERT_TRUE(tap(findButton(nick->view(), "提交")));
        ASSERT_TRUE(finishAnimations());
        ASSERT_EQ(nav->topViewController(), editor);
        // Layout is forced so the detail label's frame reflects the new text before it is
        // measured.
        window->layoutIfNeeded();

        // The detail lies right of the title, inside the row, as wide as its text or the room left.
        auto shown = row(1);
        auto label = shown->detailTextLabel();
        EXPECT_EQ(label->text(), QString::fromUtf8(c.nickname));
        const QRectF frame = label->frame();
        // The width the label's whole text needs, with no size limit.
        const double needed = label->sizeThatFits(QSizeF()).width();
        EXPECT_GE(frame.left(), shown->textLabel()->frame().right());
        EXPECT_LE(frame.right(), shown->contentView()->bounds().width() + 0.01);
        if (c.fits) {
            EXPECT_GE(frame.width(), needed - 0.01);
        } else {
            // The long name cannot fit beside the title, so it only has to get at least 200 points
            // of the row.
            EXPECT_GE(frame.width(), 200);
            EXPECT_FALSE(renderToArtifact(window, "profile-nickname-long.png").isEmpty());
        }
    }
}

TEST_F(ProfileEditor, SexSheetStoresTheChoice)
{
    setRecord("小王", "X", "1991-03-04");
    open();
    // Steps run in order on one editor: cancelling keeps X, then each word stores its letter under
    // the sex key.
    const std::pair<const char *, const char *> steps[] = {{"取消", "X"}, {"男", "M"}, {"女", "F"}};
    for (const auto &[button, sex] : steps) {
        ASSERT_TRUE(tapRow(2));
        auto sheet = plat::ActionSheet::currentActionSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->tag(), ChangeInfoViewController::kSexSheetTag);
        EXPECT_TRUE(sheet->title().isEmpty());
        ASSERT_TRUE(tapActionSheetButton(button));
        EXPECT_EQ(stored("sex"), QString(sex)) << button;
    }
    // After the last step the row shows the word for F.
    EXPECT_EQ(detail(2), "女");
}

TEST_F(ProfileEditor, NicknameScreenHandsTheTextBackAndTheUploadCarriesIt)
{
    setRecord("小王", "F", "1991-03-04");
    // Built before the upload, this header shows that the result reaches header views already
    // alive.
    auto header = MemberCenterHeadView::initWithFrame(QRectF(0, 64, 320, 55));
    open();
    ASSERT_TRUE(tapRow(1));
    auto nick = std::dynamic_pointer_cast<ChangeNickNameViewController>(nav->topViewController());
    ASSERT_TRUE(nick);
    EXPECT_EQ(nick->title(), "修改昵称");
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
        nick->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    auto field = cell->inputTextField();
    EXPECT_EQ(field->placeholder(), "请输入您要修改的昵称");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(renderToArtifact(window, "nickname-screen.png").isEmpty());

    // Empty: the return key and "提交" alert; the screen stays.
    pressReturn(field);
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "此处不可为空");
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(tap(findButton(nick->view(), "提交")));
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->title(), "提示");
    EXPECT_EQ(currentAlert()->message(), "请填写要修改的昵称");
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(nav->topViewController(), nick);

    // Leading and trailing blanks are typed on purpose; they reach the record, the row and the
    // upload unchanged.
    typeText(field, " 新名字 ");
    ASSERT_TRUE(tap(findButton(nick->view(), "提交")));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(stored("nikename"), " 新名字 "); // as typed, blanks kept
    EXPECT_EQ(detail(1), " 新名字 ");

    submitAndWaitForStore();
    const auto parts = partsOf(uploads().back());
    EXPECT_EQ(uploads().back().method, "POST");
    EXPECT_EQ(sentTarget(uploads().back()), "/mobile.do?act=updateUserInfo");
    // Five parts in this order; the image part is present even with no picture chosen.
    EXPECT_EQ(names(parts), QStringList({"birth", "id", "realname", "sex", "image"}));
    EXPECT_EQ(text(parts, "realname"), " 新名字 ");
    EXPECT_EQ(text(parts, "id"), kSeedUser);
    EXPECT_EQ(text(parts, "sex"), "F");
    EXPECT_EQ(text(parts, "birth"), "1991-03-04");
    EXPECT_EQ(UserInfo::SharedUserfo().nikename(), " 新名字 ");
    // The header takes its name from the upload's result.
    EXPECT_EQ(header->nameLabel()->text(), " 新名字 ");
    EXPECT_EQ(nav->topViewController(), editor); // stays open
}

// A nickname far longer than the record keeps, typed or pasted: the field stops at the record's
// bound, where a character ends, so the row, the record and the upload all carry what the field
// shows, and nothing is cut behind the user's back. A paste of more than one line is refused.
TEST_F(ProfileEditor, ALongNicknameStopsInTheFieldAndIsSentAsShown)
{
    setRecord("小王", "M", "1991-03-04");
    open();
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units
    // The second and third cases both end at 64 UTF-16 units: 32 two-character names make 64, and
    // a (1) plus 31 faces (62) leaves one unit, too few for a 32nd face but enough for the final
    // z, whereas the full fields of the first two cases take no z.
    const struct {
        const char *how;
        QString typed, pasted; // typed first, key by key, then pasted; then a "z" typed
        QString kept;
    } cases[] = {
        {"2,000 letters typed", QString(2000, 'n'), {}, QString(StoredValue::kMaxNameLength, 'n')},
        {"2,000 characters pasted", {}, QStringLiteral("泉城").repeated(1000), QStringLiteral("泉城").repeated(32)},
        {"pairs of units pasted after a letter", "a", face.repeated(1000), "a" + face.repeated(31) + "z"},
        // One line holds no break: such a paste is refused whole, nothing joined around it.
        {"two lines pasted after a letter", "a", QStringLiteral("小\n王"), "az"},
        {"a name with a tab pasted", {}, QStringLiteral("小\t王"), "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(tapRow(1));
        auto nick = std::dynamic_pointer_cast<ChangeNickNameViewController>(nav->topViewController());
        ASSERT_TRUE(nick);
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            nick->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        auto field = cell->inputTextField();
        // Focus is taken first so the keys and the paste go into this field.
        ASSERT_TRUE(field->becomeFirstResponder());
        typeText(field, c.typed);
        if (!c.pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            // The paste goes through the field's line edit from the system clipboard, as a user's
            // paste would.
            field->lineEdit()->paste();
        }
        typeText(field, "z"); // goes in only where a unit is left
        EXPECT_EQ(field->text(), c.kept);

        // Log lines are captured across the submit and the upload, and none may mention nikename.
        CapturedLog log;
        ASSERT_TRUE(tap(findButton(nick->view(), "提交")));
        ASSERT_TRUE(finishAnimations());
        ASSERT_EQ(nav->topViewController(), editor);
        EXPECT_EQ(stored("nikename"), c.kept);
        EXPECT_EQ(detail(1), c.kept);
        // Each case uploads, so the record, the row and the server's realname must all equal the
        // field's text.
        submitAndWaitForStore();
        EXPECT_EQ(text(partsOf(uploads().back()), "realname"), c.kept);
        EXPECT_EQ(UserInfo::SharedUserfo().nikename(), c.kept);
        EXPECT_TRUE(log.lines("nikename").isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ProfileEditor, PickedPictureIsUploadedAndLaterUploadsKeepIt)
{
    QTemporaryDir photos;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(photos.filePath("holiday.png")));
    // The photo library is pointed at the temporary folder, so the picker's thumbnails come from
    // holiday.png.
    plat::UserDefaults::standardUserDefaults().setObject(photos.path(), "photos/folder");
    setRecord("小王", "M", "1991-03-04");
    auto bag = std::make_shared<QORThirdViewController>();
    // The card bag's header is its view's last subview; it is kept to check later that it shows
    // the uploaded avatar.
    auto header = std::dynamic_pointer_cast<MemberCenterHeadView>(bag->view()->subviews().back());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), QRectF(0, 64, 320, 55));
    open();

    // Cancelling either the sheet or the picker changes nothing.
    ASSERT_TRUE(tapRow(0));
    ASSERT_EQ(plat::ActionSheet::currentActionSheet()->tag(), ChangeInfoViewController::kAvatarSheetTag);
    ASSERT_TRUE(tapActionSheetButton("取消"));
    EXPECT_FALSE(editor->presentedViewController());

    // The camera choice (this machine may have none); its "取消" drops nothing in.
    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tapActionSheetButton("手机拍照"));
    ASSERT_TRUE(finishAnimations());
    // A picker with the camera source is presented whether or not a camera exists, and its cancel
    // leaves no image data.
    auto camera = std::dynamic_pointer_cast<plat::ImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), plat::ImagePickerSourceType::Camera);
    ASSERT_TRUE(tap(findButton(camera->navigationBar(), "取消")));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(editor->imgData().isEmpty());

    ASSERT_TRUE(tapRow(0));
    ASSERT_TRUE(tapActionSheetButton("手机相册"));
    ASSERT_TRUE(finishAnimations());
    auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), plat::ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    std::shared_ptr<plat::ImageView> thumb;
    // Thumbnails appear asynchronously, so the wait takes any interactive image view that has an
    // image.
    ASSERT_TRUE(waitUntil([&] {
        for (auto &v : findAll<plat::ImageView>(picker->view()))
            if (v->isUserInteractionEnabled() && v->image())
                thumb = v;
        return thumb != nullptr;
    }));
    ASSERT_TRUE(tap(thumb));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(nav->presentedViewController());
    ASSERT_FALSE(editor->imgData().isEmpty());
    const QImage sent = QImage::fromData(editor->imgData(), "JPEG");
    // With editing allowed, the 300 by 200 picture comes back as a 200 by 200 JPEG, the square of
    // its shorter side.
    EXPECT_EQ(sent.size(), QSize(200, 200)); // the cropped square
    EXPECT_EQ(editor->headIcon()->image()->pixels().size(), QSize(200, 200));

    submitAndWaitForStore();
    auto parts = partsOf(uploads().back());
    EXPECT_EQ(names(parts), QStringList({"birth", "id", "realname", "sex", "image"}));
    const sample::FormPart *image = sample::findPart(parts, "image");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isFile);
    // The file part is named img.jpg with a JPEG type and carries the editor's bytes unchanged.
    EXPECT_EQ(image->fileName, "img.jpg");
    EXPECT_EQ(image->contentType, "image/jpeg");
    EXPECT_EQ(image->data, editor->imgData());
    const QString path = UserInfo::SharedUserfo().userheadIcon();
    // The server stores the avatar under upload/head/ and serves the same bytes back at that path,
    // which the header then loads.
    EXPECT_TRUE(path.startsWith("upload/head/")) << path.toStdString();
    EXPECT_EQ(fetch(server->baseUrl() + path), editor->imgData());
    EXPECT_EQ(plat::imageURL(*header->headIconImg()), server->baseUrl() + path);
    EXPECT_EQ(header->nameLabel()->text(), "小王");

    // A new editor without a new picture: an empty file part, and the server keeps the avatar.
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());
    open();
    // A new editor shows the stored avatar by URL but holds no image data, so its upload sends an
    // empty file part and the stored path stays.
    EXPECT_EQ(plat::imageURL(*editor->headIcon()), server->baseUrl() + path);
    submitAndWaitForStore();
    parts = partsOf(uploads().back());
    EXPECT_EQ(names(parts), QStringList({"birth", "id", "realname", "sex", "image"}));
    image = sample::findPart(parts, "image");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isFile);
    EXPECT_EQ(image->fileName, "img.jpg");
    EXPECT_EQ(image->contentType, "image/jpeg");
    EXPECT_TRUE(image->data.isEmpty());
    EXPECT_EQ(UserInfo::SharedUserfo().userheadIcon(), path);
}

TEST_F(ProfileEditor, FieldsNeverSetAreUploadedAsTheRecordShowsThem)
{
    // Only the id is in the record: the upload carries the record's defaults, as the rows show
    // them, with an empty picture part, and the server's answer comes back into the record.
    open();
    // With only the id stored, the rows show the default nickname and birthday; the upload sends
    // those with sex F, and the reply writes all three keys.
    EXPECT_EQ(detail(1), "昵称");
    EXPECT_EQ(detail(3), "1990-01-01");
    submitAndWaitForStore();
    const auto parts = partsOf(uploads().back());
    EXPECT_EQ(names(parts), QStringList({"birth", "id", "realname", "sex", "image"}));
    EXPECT_EQ(text(parts, "birth"), "1990-01-01");
    EXPECT_EQ(text(parts, "realname"), "昵称");
    EXPECT_EQ(text(parts, "sex"), "F");
    ASSERT_TRUE(sample::findPart(parts, "image"));
    EXPECT_TRUE(sample::findPart(parts, "image")->data.isEmpty());
    EXPECT_EQ(stored("nikename"), "昵称");
    EXPECT_EQ(stored("sex"), "F");
    EXPECT_EQ(stored("birthday"), "1990-01-01");
}

TEST_F(ProfileEditor, BirthdayPickerOpensAtTheStoredDateAndStoresOnlyAChosenOne)
{
    setRecord("小王", "M", "1985-06-15");
    open();
    ASSERT_TRUE(tapRow(3));
    auto picker = editor->datePicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(editor->dateView());
    EXPECT_EQ(picker->datePickerMode(), plat::DatePickerMode::Date);
    // The picker is 200 points high at y 368, so its bottom meets the 568-point window's bottom;
    // the dimmed area behind it is at alpha 0.3.
    EXPECT_EQ(picker->frame(), QRectF(0, 368, 320, 200));
    EXPECT_EQ(picker->date().toLocalTime().date(), QDate(1985, 6, 15));
    EXPECT_DOUBLE_EQ(editor->dateView()->alpha(), 0.3);
    EXPECT_FALSE(renderToArtifact(window, "profile-birthday-picker.png").isEmpty());

    // Closed untouched: nothing changes.
    ASSERT_TRUE(tap(editor->dateView()));
    EXPECT_FALSE(editor->datePicker());
    EXPECT_FALSE(editor->dateView());
    EXPECT_EQ(stored("birthday"), "1985-06-15");
    // brithDayString stays empty until a date is chosen, which is how a close without a choice
    // stores nothing.
    EXPECT_TRUE(editor->brithDayString().isEmpty());

    // Turning a wheel chooses a date, which the dimmed area's tap stores.
    ASSERT_TRUE(tapRow(3));
    picker = editor->datePicker();
    window->layoutIfNeeded();
    auto wheels = picker->pickerView();
    const QRectF column = wheels->rectForComponent(0);
    // at maps a point rows times 32 below the first wheel's centre into window coordinates, so the
    // drag moves that wheel by about one row.
    const auto at = [&](double rows) {
        return wheels->convertPointToView(QPointF(column.center().x(), column.center().y() + rows * 32), nullptr);
    };
    drag(window, at(0), at(1), 8);
    // Waits for the wheel to settle on a different date before reading it.
    ASSERT_TRUE(waitUntil([&] { return picker->date().toLocalTime().date() != QDate(1985, 6, 15); }));
    finishAnimations();
    // Formatted as yyyy-MM-dd, the form the record keeps.
    const QString chosen = picker->date().toLocalTime().date().toString("yyyy-MM-dd");
    ASSERT_TRUE(tap(editor->dateView()));
    EXPECT_EQ(stored("birthday"), chosen);
    EXPECT_EQ(editor->brithDayString(), chosen);
    EXPECT_EQ(detail(3), chosen);
}

TEST_F(ProfileEditor, BirthdayNeverSetStaysUnsetWhenThePickerIsClosedUntouched)
{
    open();
    ASSERT_TRUE(tapRow(3));
    ASSERT_TRUE(editor->datePicker());
    EXPECT_EQ(editor->datePicker()->date().toLocalTime().date(), QDate(1990, 1, 1)); // what the row shows
    ASSERT_TRUE(tap(editor->dateView()));
    // The picker opened on the row's default, but closing it untouched writes no birthday key at
    // all.
    EXPECT_TRUE(stored("birthday").isNull());
}

TEST_F(ProfileEditor, RepliesThatAreNoSuccessStoreNothing)
{
    struct Case {
        const char *name;
        sample::Reply reply;
        const char *toast; // null: not the server's answer, so the outcome is unknown: kept and said so
    };
    // Status 500 and a JSON list are answers that fail, so the failure toast shows; a body that is
    // not JSON, a non-JSON content type and HTTP 500 are not taken as answers, so the change is
    // kept as pending and the pending text shows instead.
    const Case cases[] = {
        {"status 500", sample::Reply::json({{"status", "500"}, {"realname", "x"}}), "更新失败"},
        {"a JSON list", sample::Reply::raw("[1,2]", "application/json"), "更新失败"},
        {"not JSON", sample::Reply::raw("<html>oops</html>", "text/html"), nullptr},
        {"not a JSON type", sample::Reply::raw("{\"status\":\"200\"}", "text/plain"), nullptr},
        {"HTTP 500", sample::Reply::json({{"status", "200"}}, 500), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same record on a new editor and pops it at the end.
        setRecord("小王", "M", "1991-03-04");
        open();
        // Scripted after opening but before the tap, so this case's upload gets this reply.
        server->server().script("updateUserInfo", c.reply);
        bool posted = false;
        auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
            "HasChangePersonInfo", {}, [&](const plat::Notification &) { posted = true; });
        const std::size_t before = uploads().size();
        ASSERT_TRUE(tapSubmit());
        ASSERT_TRUE(waitUntil([&] { return uploads().size() == before + 1; }));
        if (c.toast) {
            ASSERT_TRUE(waitUntil([&] { return hasToast(c.toast); }));
            EXPECT_FALSE(hasSpinner());
        } else {
            // Asked again, then kept: the editor's overlay goes and the pending line is said.
            ASSERT_TRUE(waitUntil([&] { return hasToast(intentPendingText()); }));
            // The client going idle shows the repeated attempts are over before the overlay is
            // checked.
            ASSERT_TRUE(waitUntil([] { return LQHttpClient::ShareLQHttpClient().http().runningOperationCount() == 0; }));
            ASSERT_TRUE(waitUntil([&] { return !hasSpinner(); }));
            EXPECT_FALSE(hasToast("更新失败"));
            EXPECT_TRUE(findButton(nav->navigationBar(), "提交")); // the bar stays usable
            for (const PendingIntent &kept : PendingIntents::ofAccount(UserInfo::SharedUserfo().userId()))
                PendingIntents::strike(kept.key); // the next case starts with nothing to settle
        }
        // No case posts the change notification or touches the stored nickname.
        EXPECT_FALSE(posted);
        EXPECT_EQ(stored("nikename"), "小王");
        plat::NotificationCenter::defaultCenter().removeObserver(token);
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

TEST_F(ProfileEditor, SuccessWithoutAnAvatarPathClearsTheStoredOne)
{
    setRecord("小王", "M", "1991-03-04");
    UserInfo::SharedUserfo().setUserheadIcon("upload/head/old.jpg");
    server->server().script("updateUserInfo",
                   sample::Reply::json({{"status", "200"}, {"realname", "大王"}, {"sex", "F"}, {"birth", "2000-02-03"}}));
    auto header = MemberCenterHeadView::initWithFrame(QRectF(0, 64, 320, 55));
    open();
    submitAndWaitForStore();
    // A success reply with no avatar path empties the stored one, and the other fields take the
    // reply's values.
    EXPECT_TRUE(UserInfo::SharedUserfo().userheadIcon().isEmpty());
    EXPECT_EQ(stored("nikename"), "大王");
    EXPECT_EQ(stored("sex"), "F");
    EXPECT_EQ(stored("birthday"), "2000-02-03");

    // The card bag header shows the placeholder and asks the server for no picture.
    EXPECT_EQ(header->nameLabel()->text(), "大王");
    EXPECT_EQ(header->headIconImg()->image(), plat::Image::named("moren"));
    EXPECT_TRUE(plat::imageURL(*header->headIconImg()).isEmpty());
    ASSERT_TRUE(waitForQuiet());
    // An empty path joined to the base URL would be a request for /, so no such request shows the
    // header asked for no picture.
    for (const auto &request : server->server().requests())
        EXPECT_NE(request.path, "/");
}

TEST(EditableTableViewCellTest, FieldAndLabelShareTheRightTwoThirds)
{
    auto cell = EditableTableViewCell::initWithFrame(QRectF(0, 0, 320, 44));
    cell->layoutIfNeeded();
    const QRectF content = cell->contentView()->frame();
    const QRectF field = cell->textField()->frame();
    EXPECT_EQ(field, cell->brithdayLabel()->frame());
    // For a 320-point content view the field starts at floor(106.67 + 10) = 116 and is
    // floor(213.33 - 20) = 193 wide; the birthday label has the same frame.
    EXPECT_EQ(field.x(), std::floor(content.width() / 3 + 10));
    EXPECT_EQ(field.width(), std::floor(content.width() * 2 / 3 - 20));
    EXPECT_GT(field.height(), 0);
    EXPECT_NEAR(field.center().y(), content.height() / 2, 1);
    // The label shrinks its font to fit that width.
    EXPECT_TRUE(cell->brithdayLabel()->adjustsFontSizeToFitWidth());
}

} // namespace
