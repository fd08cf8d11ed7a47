#pragma once

#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/TableView.h"
#include "ui/AddPictureView.h"
#include "ui/EditeTableViewCell.h"
#include "ui/FuUIViewViewController.h"
#include "ui/MainViewController.h"
#include "platform/core/StringConstant.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace plat {
class Button;
class View;
}

// The publish forms' common build: a grouped table of form rows, each a text row (caption and an
// input field keyed by a field name) or a choice row (caption and a two-entry check box), an
// optional photo strip above the rows, and one or two buttons under the last section.
//
// What the person types (when editing of a field ends) and chooses (at once) goes into the form
// record, keyed by field name and "from" for the choice ("0" or "1"); rows are drawn from the
// record, so values survive scrolling and cell reuse. A form that keeps no record shows every
// field empty with its hint and the first choice marked whenever a row is drawn. Nothing is
// validated, stored or sent; the buttons do nothing.
//
// A form is a subclass that hands its Layout to the constructor; hooks below let a form add
// views before the table and act on the photo strip's add tile.
class PublishFormViewController : public FuUIViewViewController,
                                  public plat::TableViewDataSource,
                                  public plat::TableViewDelegate,
                                  public EditeTableViewCellDelegate,
                                  public AddPictureViewDelegate,
                                  public plat::ActionSheetDelegate,
                                  public plat::ImagePickerControllerDelegate,
                                  public MainViewControllerDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"editeCell";

    struct Row {
        QString caption;
        QString key;  // text rows: the field name (empty in a form without record)
        QString hint; // text rows: the placeholder
        bool disclosure = false;
        bool choice = false; // a choice row: check box instead of the field
    };
    struct Layout {
        QString title;   // set at creation; empty leaves the title to the opener
        QString rowType; // the check box entries: "1" 个人/经济, "2" 男/女, "3" 个人/商家
        std::vector<std::vector<Row>> sections;
        // The record as the form starts it; std::nullopt for a form that keeps none.
        std::optional<QVariantMap> record;
        bool storesText = true;   // takes the rows' text callback
        bool storesChoice = true; // takes the rows' choice callback
        bool photoStrip = false;
        // The table: (8, tableTop, W - 16, V - tableTop - tableBottom), V the view's height.
        double tableTop = 0;
        double tableBottom = 64;
        std::optional<double> headerHeight; // section headers; the grouped default when unset
        // {"保存", "发布"} gives the two buttons side by side; one title gives one wide button.
        QStringList buttons;
    };
    // A form record as it starts: every field of `keys` empty.
    static QVariantMap emptyRecord(const QStringList &keys);

    explicit PublishFormViewController(Layout layout);
    ~PublishFormViewController() override;

    void viewDidLoad() override;

    const Layout &layout() const { return layout_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    // The form record (empty in a form that keeps none).
    QVariantMap dataDic() const { return dataDic_.value_or(QVariantMap()); }
    bool keepsRecord() const { return dataDic_.has_value(); }
    std::shared_ptr<AddPictureView> addPictureView() const { return addPictureView_; }
    // The buttons under the form, left to right.
    const std::vector<std::shared_ptr<plat::Button>> &buttons() const { return buttons_; }

    // The buttons' actions: they do nothing.
    void click(plat::Button &button) { (void)button; }
    void click() {}

    // Table
    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::View> viewForFooterInSection(plat::TableView &tableView, int section) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    // Rows
    void theCellTexFieldText(const QString &text, const QString &key) override;
    void getTheHouseOwner(int index) override;

    // Photo strip: the add tile was tapped (nothing by default).
    void addMorePicture() override {}
    bool respondsToAddMorePicture() const override { return true; }

    // Photos from the album or the camera (used by the forms that offer them).
    // Raises the sheet "上传照片": "从相册中上传", and "拍照上传" only when there is a camera.
    void offerPhotoSources();
    void clickedButtonAtIndex(plat::ActionSheet &actionSheet, int buttonIndex) override;
    // The album picker in its own navigation controller, presented; `delegated` makes the form
    // its delegate (a picker without one hands nothing back).
    void presentAlbum(bool delegated);
    void presentCamera();
    // The camera's photo is not kept: the picker is only closed.
    void didFinishPickingMediaWithInfo(plat::ImagePickerController &picker, const plat::ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(plat::ImagePickerController &picker) override;
    // The album's pictures go into the strip, 85 points apart; the add tile goes for good.
    void selectTheImg(const std::vector<plat::ImagePtr> &images) override;

protected:
    // Views the form puts on its view before the table (nothing by default).
    virtual void addBeforeTable() {}

private:
    std::shared_ptr<plat::View> footerButtons(double width);

    Layout layout_;
    std::optional<QVariantMap> dataDic_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<AddPictureView> addPictureView_;
    std::vector<std::shared_ptr<plat::Button>> buttons_;
};
