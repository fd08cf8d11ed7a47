/*
 * Turns a Layout into a working form. viewDidLoad copies the layout's starting record, lets a
 * subclass add views, and then builds a grouped table whose sections and rows come straight from
 * layout_.sections. Each row is filled from the current record, and the cell callbacks write typed
 * text and the chosen entry back into it when the layout allows, so rows that are drawn again show
 * the stored values. The last section's footer holds the layout's buttons. The optional photo
 * strip is the table header and can be filled from the album picker, while a camera photo only
 * closes the picker.
 */
#include "classifieds/PublishFormViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/ScrollView.h"
#include "ui/FuNavigationViewController.h"
#include "platform/core/StringConstant.h"

namespace {
// These titles both build the photo sheet and identify the tapped entry in clickedButtonAtIndex,
// so the labels shown and the comparison always match.
constexpr plat::StringConstant kAlbumTitle = u"从相册中上传";
constexpr plat::StringConstant kCameraTitle = u"拍照上传";
} // namespace

PublishFormViewController::PublishFormViewController(Layout layout) : layout_(std::move(layout))
{
    // An empty title leaves whatever title the opener set.
    if (!layout_.title.isEmpty())
        setTitle(layout_.title);
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

QVariantMap PublishFormViewController::emptyRecord(const QStringList &keys)
{
    QVariantMap record;
    for (const QString &key : keys)
        record.insert(key, QString(QLatin1String("")));
    return record;
}

PublishFormViewController::~PublishFormViewController() = default;

void PublishFormViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The record starts as the layout's. A layout without one leaves dataDic_ unset, which turns
    // off both store callbacks.
    dataDic_ = layout_.record;

    // Subclass views are added before the table, so the table is added on top of them.
    addBeforeTable();
    const double W = plat::Application::mainScreenBounds().width();
    const double V = view()->bounds().height();
    // The table is inset 8 points on each side. Its height comes from the view's own height: V =
    // 504 with tableTop 0 and tableBottom 64 gives 440.
    listView_ = std::make_shared<plat::TableView>(
        QRectF(8, layout_.tableTop, W - 16, V - layout_.tableTop - layout_.tableBottom), plat::TableViewStyle::Grouped);
    listView_->setBackgroundColor(plat::Color::clearColor());
    listView_->setBackgroundView(nullptr);
    // Separator insets are set to zero only on system version 7 or later.
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{});
    // One shared pointer to the controller serves as the table's data source, its delegate and the
    // strip's delegate.
    auto self = sharedSelf(this);
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    view()->addSubview(listView_);
    view()->setBackgroundColor(plat::Color::rgb(225, 230, 233));

    if (layout_.photoStrip) {
        // The strip is 100 high across the full width. As the table header it scrolls with the
        // rows.
        addPictureView_ = AddPictureView::initWithFrame(QRectF(0, 0, W, 100));
        addPictureView_->setBackgroundColor(plat::Color::clearColor());
        addPictureView_->setDelegate(self);
        listView_->setTableHeaderView(addPictureView_);
    }
}

int PublishFormViewController::numberOfSectionsInTableView(plat::TableView &) { return int(layout_.sections.size()); }

int PublishFormViewController::numberOfRowsInSection(plat::TableView &, int section)
{
    // A section outside the layout has no rows.
    if (section < 0 || section >= int(layout_.sections.size()))
        return 0;
    return int(layout_.sections[size_t(section)].size());
}

std::shared_ptr<plat::TableViewCell> PublishFormViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                      const plat::IndexPath &indexPath)
{
    // Only a new cell gets this form's rowType and a starting choice record with "from" set to
    // "0". A reused cell keeps what it had and is refilled below.
    auto cell = std::dynamic_pointer_cast<EditeTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = EditeTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier, layout_.rowType,
                                                 {{QStringLiteral("from"), QStringLiteral("0")}});
    // The delegate is set on every pass, so a reused cell reports to this form.
    cell->setDelegate(sharedSelf(this));
    // An index outside the layout returns the cell as it was dequeued, unfilled.
    if (indexPath.section < 0 || indexPath.section >= int(layout_.sections.size())
        || indexPath.row < 0 || indexPath.row >= int(layout_.sections[size_t(indexPath.section)].size()))
        return cell;
    const Row &row = layout_.sections[size_t(indexPath.section)][size_t(indexPath.row)];
    // The record is a copy. A form without one reads an empty map here.
    const QVariantMap record = dataDic();
    cell->leftLabel()->setText(row.caption);
    if (row.choice) {
        // Clearing the key and switching which view is hidden let one reusable cell serve either
        // kind of row.
        cell->setKey(QString());
        cell->rightTextField()->setHidden(true);
        cell->tmrCheckBox()->setHidden(false);
        cell->tmrCheckBox()->refreshTheCheckBox(record);
        cell->setAccessoryType(plat::TableViewCellAccessoryType::None);
        return cell;
    }
    cell->setKey(row.key);
    auto field = cell->rightTextField();
    field->setHidden(false);
    // A row without a key shows no stored text, only its hint.
    const QString stored = row.key.isEmpty() ? QString() : record.value(row.key).toString();
    field->setText(stored);
    field->setPlaceholder(row.hint);
    field->setTextAlignment(plat::TextAlignment::Left);
    cell->setAccessoryType(row.disclosure ? plat::TableViewCellAccessoryType::DisclosureIndicator
                                          : plat::TableViewCellAccessoryType::None);
    cell->tmrCheckBox()->setHidden(true);
    return cell;
}

std::optional<double> PublishFormViewController::heightForHeaderInSection(plat::TableView &, int)
{
    // An unset header height returns nullopt, which leaves the table's default.
    return layout_.headerHeight;
}

std::optional<double> PublishFormViewController::heightForFooterInSection(plat::TableView &, int section)
{
    // The last section's footer is 58 high to hold the buttons; every other section gets a 5-point
    // spacer.
    return section == int(layout_.sections.size()) - 1 ? 58.0 : 5.0;
}

std::shared_ptr<plat::View> PublishFormViewController::viewForFooterInSection(plat::TableView &tableView, int section)
{
    if (section == int(layout_.sections.size()) - 1)
        return footerButtons(tableView.frame().width());
    // A plain clear view, as high as the 5 points given for these footers.
    auto empty = std::make_shared<plat::View>(QRectF(0, 0, tableView.frame().width(), 5));
    empty->setBackgroundColor(plat::Color::clearColor());
    return empty;
}

std::shared_ptr<plat::View> PublishFormViewController::footerButtons(double T)
{
    auto footer = std::make_shared<plat::View>(QRectF(0, 0, T, 58));
    footer->setBackgroundColor(plat::Color::clearColor());
    // Each time the table asks for the last footer, the buttons are made again, so the list is
    // cleared to hold only the newest ones.
    buttons_.clear();
    auto weak = weakSelf(this);
    if (layout_.buttons.size() == 2) {
        // Two 125-wide buttons with equal gaps on both sides and between them: g = (T - 250) / 3.
        // For T = 304, g is 18 and the buttons start at 18 and 161.
        const double g = (T - 250) / 3;
        for (int i = 0; i < 2; ++i) {
            auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
            button->setFrame(QRectF(g + i * (g + 125), 20, 125, 38.5));
            // The left button has tag 0 and the right tag 1, and click receives the tapped button.
            button->setTag(i);
            button->setTitle(layout_.buttons.at(i));
            button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
            button->setBackgroundImage(plat::Image::named(i == 0 ? QStringLiteral("qiuzu_button_save.jpg")
                                                                 : QStringLiteral("qiuzu_button_fabu.jpg")));
            button->setTitleColor(i == 0 ? plat::Color::rgb(145, 146, 148) : plat::Color::whiteColor());
            button->addTarget(
                [weak](plat::Control &control) {
                    if (auto self = weak.lock())
                        self->click(static_cast<plat::Button &>(control));
                },
                plat::ControlEventTouchUpInside);
            footer->addSubview(button);
            buttons_.push_back(button);
        }
    } else if (layout_.buttons.size() == 1) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        // One button spanning the full footer width, with no tag set.
        button->setFrame(QRectF(0, 20, T, 38.5));
        button->setBackgroundImage(plat::Image::named(QStringLiteral("qiuzu_button_fabu.jpg")));
        button->setTitle(layout_.buttons.first());
        button->setTitleColor(plat::Color::whiteColor());
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        button->addTarget(
            [weak](plat::Control &) {
                if (auto self = weak.lock())
                    self->click();
            },
            plat::ControlEventTouchUpInside);
        footer->addSubview(button);
        buttons_.push_back(button);
    }
    return footer;
}

void PublishFormViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // The highlight is cleared at once, without animation. Input goes through the cell's own field
    // or check box.
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void PublishFormViewController::theCellTexFieldText(const QString &text, const QString &key)
{
    // Text is stored only when the layout takes text, a record exists and the key is non-empty. A
    // new text for a key replaces the old one.
    if (layout_.storesText && dataDic_ && !key.isEmpty())
        dataDic_->insert(key, text);
}

void PublishFormViewController::getTheHouseOwner(int index)
{
    // The choice index is stored as a string under "from": index 1 is stored as "1".
    if (layout_.storesChoice && dataDic_)
        dataDic_->insert(QStringLiteral("from"), QString::number(index));
}

void PublishFormViewController::offerPhotoSources()
{
    QStringList sources{kAlbumTitle};
    // The camera entry is offered only when the device has a camera, so the sheet lists one or two
    // sources.
    if (plat::ImagePickerController::isSourceTypeAvailable(plat::ImagePickerSourceType::Camera))
        sources << kCameraTitle;
    auto sheet = plat::ActionSheet::make(QStringLiteral("上传照片"),
                                         sharedSelf(this),
                                         QStringLiteral("取消"), QString(), sources);
    sheet->showInView(view());
}

void PublishFormViewController::clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex)
{
    // Cancel does nothing. Other taps are matched by title, so the result does not depend on the
    // buttons' positions.
    if (buttonIndex == actionSheet.cancelButtonIndex())
        return;
    const QString title = actionSheet.buttonTitleAtIndex(buttonIndex);
    if (title == kAlbumTitle)
        presentAlbum(true);
    else if (title == kCameraTitle)
        presentCamera();
}

void PublishFormViewController::presentAlbum(bool delegated)
{
    auto album = std::make_shared<MainViewController>();
    if (delegated)
        album->setDelegate(sharedSelf(this));
    // The album picker is shown inside its own navigation controller, and the completion block
    // does nothing.
    presentViewController(FuNavigationViewController::initWithRootViewController(album), true, [] {});
}

void PublishFormViewController::presentCamera()
{
    auto picker = plat::ImagePickerController::make();
    picker->setSourceType(plat::ImagePickerSourceType::Camera);
    // The camera picker allows editing.
    picker->setAllowsEditing(true);
    picker->setDelegate(sharedSelf(this));
    presentViewController(picker, true);
}

void PublishFormViewController::didFinishPickingMediaWithInfo(plat::ImagePickerController &picker,
                                                              const plat::ImagePickerInfo &)
{
    // The picked media is ignored; the picker is only dismissed.
    picker.dismissViewControllerAnimated(true);
}

void PublishFormViewController::imagePickerControllerDidCancel(plat::ImagePickerController &picker)
{
    picker.dismissViewControllerAnimated(true);
}

void PublishFormViewController::selectTheImg(const std::vector<plat::ImagePtr> &images)
{
    // With no strip, or no pictures chosen, the strip stays as it is, add tile included.
    if (!addPictureView_ || images.empty())
        return;
    // The add tile is removed once pictures arrive, and nothing here puts it back.
    if (auto tile = addPictureView_->addImageView())
        tile->removeFromSuperview();
    auto strip = addPictureView_->scrollView();
    for (size_t i = 0; i < images.size(); ++i) {
        // Each picture is 80 wide, at 85-point steps from x 0: the third picture starts at 170.
        auto picture = std::make_shared<plat::ImageView>(QRectF(85.0 * double(i), 7.5, 80, 80));
        picture->setImage(images[i]);
        strip->addSubview(picture);
    }
    // The content width is 85 per picture, so 3 pictures give 255 and the strip scrolls once they
    // are wider than its frame.
    strip->setContentSize(QSizeF(85.0 * double(images.size()), 100));
}
