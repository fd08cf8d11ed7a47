/*
 * Runs the profile editor as a four-row table: avatar, nickname, sex and birthday. Each cell reads
 * the shared UserInfo record as it is built, so every setter here is followed by save() and
 * reloadData to show the stored value. A row tap leads to one of four inputs: an action sheet, the
 * pushed nickname screen (answered through theChangeNickName), or a dimmed overlay with a date
 * picker that a tap on the overlay closes. A picked avatar stays only in imgData_ and headIcon_
 * until the "提交" button from submite sends every field in one request, whose reply reaches
 * showProfileUploadResult.
 */
#include "account/ChangeInfoViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/DatePicker.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "platform/core/StringConstant.h"

#include <QTimeZone>

namespace {
// All four rows share this identifier, so a dequeued cell may come from any row;
// cellForRowAtIndexPath resets its detail text and avatar view for that reason.
constexpr plat::StringConstant kInfoCell = u"cell";
// Marks the avatar view so that a reused cell can find it among its content subviews and drop it.
constexpr int kAvatarTag = 4101;

// Where the picker opens when the stored birthday is no date.
QDateTime fallbackBirthday() { return QDateTime(QDate(1990, 1, 2), QTime(0, 0), QTimeZone::utc()); }
} // namespace

ChangeInfoViewController::ChangeInfoViewController() = default;
ChangeInfoViewController::~ChangeInfoViewController() = default;

// Clears any avatar bytes left from an earlier pick before building the table, so a submit sends
// only a picture chosen on this visit.
void ChangeInfoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("个人资料"));
    imgData_.clear();
    auto self = sharedSelf(this);
    tabelview_ = addFormTable(self);
    submite();
}

// The button holds the controller only weakly, so it keeps nothing alive, and a tap after the
// controller is gone does nothing.
void ChangeInfoViewController::submite()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(
        AllUI::getTheBarButtonItemTitle(QStringLiteral("提交"), [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->submiteTheInformation();
        }));
}

// Always four rows. Rows 0 to 2 have their own cases in the switches, and the default case serves
// row 3, the birthday.
int ChangeInfoViewController::numberOfRowsInSection(plat::TableView &, int) { return 4; }

std::optional<double> ChangeInfoViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                        const plat::IndexPath &indexPath)
{
    // Row 0 fits the 40-point avatar placed at y 10: 10 + 40 + 10 = 60.
    return indexPath.row == 0 ? 60.0 : 44.0;
}

std::shared_ptr<plat::TableViewCell> ChangeInfoViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &indexPath)
{
    // Every attribute that a row changes is set again below, because the cell may have been built
    // for another row.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kInfoCell);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, kInfoCell);
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    auto detail = cell->detailTextLabel();
    detail->setFont(plat::Font::systemFontOfSize(15));
    detail->setTextColor(plat::Color::rgb(41, 151, 210));
    // Row 0 sets no detail text, so without this a cell reused from row 1 would still show the
    // nickname.
    detail->setText(QString());

    // A reused cell may still carry the avatar view of an earlier pass.
    for (auto &subview : std::vector<std::shared_ptr<plat::View>>(cell->contentView()->subviews()))
        if (subview->tag() == kAvatarTag)
            subview->removeFromSuperview();

    // The record is read on every pass, so a reloadData after a change shows what was stored.
    UserInfo &user = UserInfo::SharedUserfo();
    switch (indexPath.row) {
    case 0: {
        cell->textLabel()->setText(QStringLiteral("头像"));
        // Right-aligned with the rows' detail texts, at the content view's right edge: measured
        // from the screen's edge (W - 57.5) the avatar ran under the disclosure arrow.
        const double right = cell->contentView()->bounds().width();
        // Each build of row 0 makes a new view, loaded from the stored icon. For example, a
        // content width of 300 puts the avatar at x 260, 40 by 40. The flexible left margin keeps
        // it against the right edge if the width changes later.
        headIcon_ = std::make_shared<plat::ImageView>(QRectF(right - 40, 10, 40, 40));
        headIcon_->setAutoresizingMask(plat::FlexibleLeftMargin);
        headIcon_->setTag(kAvatarTag);
        headIcon_->setClipsToBounds(true);
        // A radius of half the 40-point side, with clipping on, makes the picture round.
        headIcon_->layer().setCornerRadius(20);
        const QString icon = user.userheadIcon();
        plat::setImageWithURL(*headIcon_, LQHttpClient::ShareLQHttpClient().pictureURL(icon),
                              plat::Image::named(QStringLiteral("moren")));
        cell->contentView()->addSubview(headIcon_);
        break;
    }
    case 1:
        cell->textLabel()->setText(QStringLiteral("昵称"));
        detail->setText(user.nikename());
        break;
    case 2: {
        cell->textLabel()->setText(QStringLiteral("性别"));
        const QString sex = user.sex();
        // "M" and "F" map to the two sheet titles. Any other stored value leaves the detail blank.
        detail->setText(sex == QLatin1String("M") ? QStringLiteral("男")
                        : sex == QLatin1String("F") ? QStringLiteral("女")
                                                    : QString());
        break;
    }
    default:
        cell->textLabel()->setText(QStringLiteral("年龄"));
        // The stored text is shown as is. The picker writes it in yyyy-MM-dd form.
        detail->setText(user.birthday());
        break;
    }
    return cell;
}

void ChangeInfoViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto self = sharedSelf(this);
    // Rows 0, 2 and 3 open inputs in this view. Row 1 opens only when the controller sits in a
    // navigation stack.
    switch (indexPath.row) {
    case 0:
        updateSelfHeadIcon();
        break;
    case 1: {
        auto nick = std::make_shared<ChangeNickNameViewController>();
        nick->setDelegate(self);
        if (auto nav = navigationController())
            nav->pushViewController(nick, true);
        break;
    }
    case 2: {
        auto sheet = plat::ActionSheet::make(QString(), self, QStringLiteral("取消"), QString(),
                                             {QStringLiteral("男"), QStringLiteral("女")});
        // Both sheets have this controller as their delegate. The tag is how clickedButtonAtIndex
        // tells them apart.
        sheet->setTag(kSexSheetTag);
        sheet->showInView(view());
        break;
    }
    default:
        showTheDatePicker();
        break;
    }
}

void ChangeInfoViewController::updateSelfHeadIcon()
{
    auto self = sharedSelf(this);
    // Button 0 is the photo library and button 1 is the camera, in the order that
    // clickedButtonAtIndex maps them.
    auto sheet = plat::ActionSheet::make(QString(), self, QStringLiteral("取消"), QString(),
                                         {QStringLiteral("手机相册"), QStringLiteral("手机拍照")});
    sheet->setTag(kAvatarSheetTag);
    sheet->showInView(view());
}

void ChangeInfoViewController::clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex)
{
    // The cancel check comes first, so only the listed buttons, 0 and 1, go on.
    if (buttonIndex == actionSheet.cancelButtonIndex())
        return;
    if (actionSheet.tag() == kAvatarSheetTag) {
        if (buttonIndex == 0)
            presentImagePicker(plat::ImagePickerSourceType::PhotoLibrary);
        else if (buttonIndex == 1)
            presentImagePicker(plat::ImagePickerSourceType::Camera);
        return;
    }
    if (actionSheet.tag() == kSexSheetTag && (buttonIndex == 0 || buttonIndex == 1)) {
        UserInfo &user = UserInfo::SharedUserfo();
        // Stored and saved at once. The upload happens only at submit time.
        user.setSex(buttonIndex == 0 ? QStringLiteral("M") : QStringLiteral("F"));
        user.save();
        tabelview_->reloadData();
    }
}

void ChangeInfoViewController::presentImagePicker(plat::ImagePickerSourceType source)
{
    auto picker = plat::ImagePickerController::make();
    picker->setSourceType(source);
    // Editing lets the reply carry an edited image, which didFinishPickingMediaWithInfo takes
    // first.
    picker->setAllowsEditing(true);
    picker->setDelegate(sharedSelf(this));
    presentViewController(picker, true);
}

void ChangeInfoViewController::didFinishPickingMediaWithInfo(plat::ImagePickerController &,
                                                             const plat::ImagePickerInfo &info)
{
    // Prefers the edited image and otherwise takes the original. With neither, imgData_ and the
    // avatar stay as they were, but the picker is still dismissed.
    auto found = info.find(plat::kImagePickerEditedImage);
    if (found == info.end())
        found = info.find(plat::kImagePickerOriginalImage);
    const plat::ImagePtr image = found != info.end() ? found->second : nullptr;
    if (image) {
        // These bytes, at JPEG quality 0.5, replace any earlier pick. They are what
        // submiteTheInformation sends as the "image" part.
        imgData_ = plat::ImageJPEGRepresentation(image, 0.5);
        if (headIcon_)
            headIcon_->setImage(image);
    }
    dismissViewControllerAnimated(true);
}

void ChangeInfoViewController::imagePickerControllerDidCancel(plat::ImagePickerController &)
{
    dismissViewControllerAnimated(true);
}

// The nickname screen calls this before it pops itself. The name is saved at once, like the sex.
void ChangeInfoViewController::theChangeNickName(const QString &nickName)
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setNikename(nickName);
    user.save();
    tabelview_->reloadData();
}

void ChangeInfoViewController::showTheDatePicker()
{
    // A second tap on the row while the picker is open does nothing.
    if (datePicker_)
        return;
    auto weak = weakSelf(this);
    // The overlay covers the whole view at 30% black, so a tap anywhere outside the picker reaches
    // selectTheDate.
    dateView_ = std::make_shared<plat::View>(view()->frame());
    dateView_->setBackgroundColor(plat::Color::blackColor());
    dateView_->setAlpha(0.3);
    dateView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->selectTheDate();
    }));
    view()->addSubview(dateView_);

    const double height = plat::Application::mainScreenBounds().height();
    // The picker takes the bottom 200 points of the screen. For example, a screen height of 568
    // puts it at y 368.
    datePicker_ = std::make_shared<plat::DatePicker>(
        QRectF(0, height - 200, plat::Application::applicationFrame().width(), 200));
    datePicker_->setDatePickerMode(plat::DatePickerMode::Date);
    // Opens at the birthday the row shows.
    const QDate stored = QDate::fromString(UserInfo::SharedUserfo().birthday(), QStringLiteral("yyyy-MM-dd"));
    datePicker_->setDate(stored.isValid() ? QDateTime(stored, QTime(0, 0)) : fallbackBirthday().toLocalTime(), false);
    // The flag starts false on each opening, and only the value-changed target below sets it.
    // Reading the date alone never counts as a choice.
    dateTurned_ = false;
    datePicker_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->dateTurned_ = true;
    }, plat::ControlEventValueChanged);
    view()->addSubview(datePicker_);
}

void ChangeInfoViewController::selectTheDate()
{
    // Returns when no picker is open.
    if (!datePicker_)
        return;
    // Only a date the person chose is stored; closing the picker untouched keeps the birthday.
    if (dateTurned_) {
        // The date is formatted with its time and then cut at the space. For example, "1985-07-03
        // 00:00" becomes "1985-07-03", the same form that showTheDatePicker parses.
        const QString text = datePicker_->date().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        brithDayString_ = text.section(QLatin1Char(' '), 0, 0);
        UserInfo &user = UserInfo::SharedUserfo();
        user.setBirthday(brithDayString_);
        user.save();
        tabelview_->reloadData();
    }
    // Both views leave the screen and both pointers are cleared, so that the guard in
    // showTheDatePicker lets the next tap open a fresh picker.
    dateView_->removeFromSuperview();
    datePicker_->removeFromSuperview();
    dateView_.reset();
    datePicker_.reset();
    dateTurned_ = false;
}

// Sends the whole profile on every tap, whether or not anything changed, because all values come
// from the stored record.
void ChangeInfoViewController::submiteTheInformation()
{
    UserInfo &user = UserInfo::SharedUserfo();
    // The four text parts as the record's getters give them (defaults included), in name order.
    const QueryItems fields = {{QStringLiteral("birth"), user.birthday()},
                               {QStringLiteral("id"), user.userId()},
                               {QStringLiteral("realname"), user.nikename()},
                               {QStringLiteral("sex"), user.sex()}};

    // Always the file part; with no new picture its body is empty.
    LQHttpClient::ShareLQHttpClient().sendWithPictures<"updateUserInfo">(
        fields, {{QStringLiteral("image"), imgData_}},
        actBehindOverlay<ChangeInfoViewController>(requests_, sharedSelf(this), QString(),
                                                   &ChangeInfoViewController::showProfileUploadResult, {}));
}

void ChangeInfoViewController::showProfileUploadResult(const plat::JsonValue &reply)
{
    // Success is only an object whose "status" reads as the string "200". Any other reply shows
    // the failure toast and leaves the record as it is.
    if (reply.isObject() && reply["status"].string() == QLatin1String("200")) {
        // The record is updated once the toast has gone, whether or not the screen is still there.
        showToast(view(), QStringLiteral("更新成功"), [reply] { storeUpdatedProfile(reply); });
    } else {
        showToast(view(), QStringLiteral("更新失败"));
    }
}

// Takes the server's values over the local ones, including the avatar name from "image". It then
// posts "HasChangePersonInfo" for any observers.
void ChangeInfoViewController::storeUpdatedProfile(const plat::JsonValue &reply)
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setUserheadIcon(reply["image"].string());
    user.setSex(reply["sex"].string());
    user.setBirthday(reply["birth"].string());
    user.setNikename(reply["realname"].string());
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("HasChangePersonInfo"));
}
