#pragma once

#include "ui/FuUIViewViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/PickerView.h"
#include "platform/view/TextField.h"
#include "reservations/ReservationOrder.h"
#include "reservations/ReservationPickerPanel.h"
#include "ui/PaidOrder.h"
#include "reservations/SelectTimeViewController.h"
#include "reservations/TimeViewController.h"

#include <QList>

#include <memory>
#include <utility>

namespace plat {
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
} // namespace plat

// "在线订座": books a table at one restaurant. The form takes the diners (a picker of 0 to 99),
// the time (pushing the time chooser), the booker's surname, form of address and mobile number
// and, with "帮他人订", another person's. "提交" passes the login gate and the validation alerts,
// then creates the booking with the deposit (`money`, two-decimal text). A booking that costs
// something is paid through the payment entry and confirmed once its own payment succeeded; a
// free one is confirmed at once without the hub. The confirm carries the content and money of
// the create, so edits while paying change nothing. While a step is on its way (or the hub
// waits for the payment) "提交" sends nothing.
class OrderTableDetailViewController : public FuUIViewViewController,
                                       public plat::TextFieldDelegate,
                                       public plat::PickerViewDataSource,
                                       public plat::PickerViewDelegate,
                                       public TimeViewControllerDelegate,
                                       public SelectTimeViewControllerDelegate {
public:
    // A choice of a form-of-address selector: its tick and its caption.
    using SexChoice = std::pair<std::shared_ptr<plat::ImageView>, std::shared_ptr<plat::Label>>;

    OrderTableDetailViewController();
    ~OrderTableDetailViewController() override;

    QString clientId() const { return clientId_; }
    void setClientId(const QString &id) { clientId_ = id; }
    QString tableTitle() const { return tableTitle_; }
    void setTableTitle(const QString &title) { tableTitle_ = title; }
    // The deposit, as two-decimal text.
    QString money() const { return money_; }
    void setMoney(const QString &money) { money_ = money; }

    void viewDidLoad() override;

    // Validates the form (alerts in order, stopping at the first) and builds the booking content;
    // empty when the form is not valid.
    QString theContent(bool forOther);
    void submite();
    void selectTheNumber();
    void cancleThePickerView();
    void selectTheTime();
    void theSwitchChange();
    void refreshTheSelect(plat::ImageView &image);

    void theOrderTabelTimeToHouse(const QString &time) override;
    void selectTime(const QString &time) override;

    bool textFieldShouldReturn(plat::TextField &textField) override;
    int numberOfComponentsInPickerView(plat::PickerView &pickerView) override;
    int numberOfRowsInComponent(plat::PickerView &pickerView, int component) override;
    QString titleForRow(plat::PickerView &pickerView, int row, int component) override;
    void didSelectRow(plat::PickerView &pickerView, int row, int component) override;

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::TextField> selfXTextField() const { return selfXTextField_; }
    std::shared_ptr<plat::TextField> selfPhoneField() const { return selfPhoneField_; }
    std::shared_ptr<plat::TextField> otherXTextField() const { return otherXTextField_; }
    std::shared_ptr<plat::TextField> otherPhoneField() const { return otherPhoneField_; }
    const QList<SexChoice> &upSelctSexArray() const { return upSelctSexArray_; }
    const QList<SexChoice> &downSelctSexArray() const { return downSelctSexArray_; }
    QString upSelSex() const { return upSelSex_; }
    QString downSelSex() const { return downSelSex_; }
    std::shared_ptr<plat::Label> numberRightLabel() const { return numberRightLabel_; }
    std::shared_ptr<plat::Label> timeRightLabel() const { return timeRightLabel_; }
    std::shared_ptr<plat::PickerView> picker() const { return pickerPanel_.picker; }
    std::shared_ptr<plat::View> pickerBgView() const { return pickerPanel_.bgView; }
    std::shared_ptr<plat::View> headPickerView() const { return pickerPanel_.headView; }
    std::shared_ptr<plat::Switch> switchVC() const { return switchVC_; }
    std::shared_ptr<plat::Button> submitButton() const { return submitButton_; }
    QString orderNumber() const { return order_.orderNumber(); }
    const PaidOrder &order() const { return order_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    std::shared_ptr<plat::View> theSelctImg(const QRectF &frame, int tag, QList<SexChoice> &imgArray);
    std::shared_ptr<plat::TextField> addField(const QRectF &frame, const QString &placeholder, bool phone);
    // The booking's order: its requests and texts.
    void sellTheBooking();

    QString clientId_, tableTitle_, money_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::TextField> selfXTextField_, selfPhoneField_, otherXTextField_, otherPhoneField_;
    QList<SexChoice> upSelctSexArray_, downSelctSexArray_;
    QString upSelSex_ = QStringLiteral("0"), downSelSex_ = QStringLiteral("0");
    std::shared_ptr<plat::Label> numberRightLabel_, timeRightLabel_;
    ReservationPickerPanel pickerPanel_;
    std::shared_ptr<plat::Switch> switchVC_;
    std::shared_ptr<plat::Button> submitButton_;
    PaidOrder order_{QStringLiteral("OrderTableNow"), QStringLiteral("PayOrderTableSuccess")};
    QString orderContent_; // the content the order was created with
    RequestOperation requestOperation_;
};
