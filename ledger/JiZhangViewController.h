#pragma once

#include "ledger/HuTuAccountView.h"
#include "ledger/TheHuTuMainView.h"
#include "ledger/TmrDatePickView.h"
#include "net/LQHttpClient.h"
#include "ui/FuUIViewViewController.h"

#include <QString>

#include <memory>

namespace plat {
class Button;
class Label;
class Switch;
} // namespace plat

// The ledger entry screen: the kind chooser in the title ("收入", "支出", "欠款"), the day
// button (today at first) with the date panel, the debt direction switch ("我欠别人") and the
// input rows. "完成" checks the fields, stores the entry with userBillAdd and, after the toast
// "记录成功", posts "refreshTheData" with the entry's state ("0", "1", "3" or "4"). The amount is
// sent as typed when it is a non-zero amount of money (ui/Money.h: "88.8", "12.34"); any other
// text ("1a2") shows "请输入正确的金额" and sends nothing. One store is on its way at a time; the
// screen keeps its fields after a store.
class JiZhangViewController : public FuUIViewViewController,
                              public HuTuAccountViewDelegate,
                              public TmrDatePickViewDelegate,
                              public TheHuTuMainViewDelegate {
public:
    JiZhangViewController();
    ~JiZhangViewController() override;

    void viewDidLoad() override;

    void addTheHeadView();
    // Makes and adds the input view for a kind.
    void refreshTheView(const QString &kind);
    void getTheCurrentTime();
    void showTheAction();
    void addTheButtonToBgView();
    void hiddenTheView();
    // A kind chosen in the list, by the button's tag (0 income, 1 expense, 2 debt).
    void click(int tag);
    // The direction switch's action.
    void qianKuan();
    void selectTheTime();
    void showTheTimeSelect();
    // The check of the fields for a kind.
    bool showTheupLeftText(const QString &upLeft, const QString &upRight, const QString &downLeft,
                           const QString &downRight, const QString &type) const;

    void changeTheAction(bool rotation) override;
    void confirmTheTime(const QString &time) override;
    void resposeTheUpLeftText(const QString &upLeft, const QString &upRight, const QString &downLeft,
                              const QString &downRight, const QString &type) override;

    QString type() const { return type_; }
    bool isWoQian() const { return isWoQian_; }
    QString time() const { return time_; }
    bool isStoring() const { return storing_; }
    std::shared_ptr<plat::Button> timeBtn() const { return timeBtn_; }
    std::shared_ptr<plat::Switch> directionSwitch() const { return switch_; }
    std::shared_ptr<plat::Label> typeLabel() const { return typeLabel_; }
    std::shared_ptr<HuTuAccountView> hutuHeadView() const { return hutuHeadView_; }
    std::shared_ptr<plat::View> bgView() const { return bgView_; }
    std::shared_ptr<TmrDatePickView> tmrDatePickView() const { return tmrDatePickView_; }
    std::shared_ptr<TheHuTuMainView> theHUTUView() const { return theHUTUView_; }
    RequestOperation requestOperation() const { return requestOperation_; }

private:
    QString type_ = QStringLiteral("0");
    bool isWoQian_ = true;
    bool storing_ = false;
    QString time_;
    std::shared_ptr<plat::Button> timeBtn_;
    std::shared_ptr<plat::Switch> switch_;
    std::shared_ptr<plat::Label> typeLabel_;
    std::shared_ptr<HuTuAccountView> hutuHeadView_;
    std::shared_ptr<plat::View> bgView_;
    std::shared_ptr<TmrDatePickView> tmrDatePickView_;
    std::shared_ptr<TheHuTuMainView> theHUTUView_;
    RequestOperation requestOperation_;
    Requests requests_;
};
