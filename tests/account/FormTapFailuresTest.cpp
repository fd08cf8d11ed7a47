// The form and action taps outside the money screens, failing on their way (refused, dropped, or
// no answer past the stall bound): each sends one request, says once that it did not go through,
// takes its overlay down, and the next tap sends its request again.
#include "account/LoginInputrCell.h"
#include "account/LookPassWordFourViewController.h"
#include "account/QORLoginViewController.h"
#include "account/ResigteSecondViewController.h"
#include "cards/TodaySignViewController.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Button.h"
#include "platform/view/TextField.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/RequestFaults.h"
#include "tests/support/TextTesting.h"

namespace {

using namespace testing_support;

// Reuses CardScreens and its signed-in app. The using-declarations make push and server public, so
// the case lambdas, which get only a FormTaps reference, can call them.
class FormTaps : public cards_testing::CardScreens {
public:
    using CardScreens::push;
    using SignedInApp::server;

    // Requests the server has received for act so far.
    std::size_t count(const QString &act) { return requestsFor(act).size(); }
};

std::shared_ptr<plat::TextField> loginField(const std::shared_ptr<plat::TableView> &table, int row)
{
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->inputTextField() : nullptr;
}

// One form tap: a label for the trace, the action its request sends, and how to open its screen.
struct Case {
    const char *name;
    const char *act;
    // Opens the screen; returns its view and what one tap of the button does.
    std::function<std::pair<std::shared_ptr<plat::View>, std::function<void()>>(FormTaps &)> open;
};

const std::vector<Case> &cases()
{
    // A function-local static, built once, so the instantiation below can size its range from it.
    static const std::vector<Case> all = {
        {"登录", "plogin",
         [](FormTaps &t) {
             auto s = t.push(std::make_shared<QORLoginViewController>());
             s->loginTable()->layoutIfNeeded();
             // Both fields are filled so the tap gets past the empty-field alert and sends plogin.
             typeText(loginField(s->loginTable(), 0), "13800000000");
             typeText(loginField(s->loginTable(), 1), "123456");
             auto button = findButton(s->view(), "登录");
             return std::pair{s->view(), std::function<void()>([button] { EXPECT_TRUE(tap(button)); })};
         }},
        {"注册 提交", "register",
         [](FormTaps &t) {
             auto s = std::make_shared<ResigteSecondViewController>();
             s->setPhoneNumber("13912345678");
             t.push(s);
             // The two password fields hold the same text, so the tap goes on to the register
             // request counted below.
             s->textField1()->setText("pw");
             s->textField2()->setText("pw");
             auto button = findButton(s->view(), "提交");
             return std::pair{s->view(), std::function<void()>([button] { EXPECT_TRUE(tap(button)); })};
         }},
        {"新密码 提交", "updatePwd",
         [](FormTaps &t) {
             auto s = std::make_shared<LookPassWordFourViewController>();
             s->setPhone("13800000000");
             t.push(s);
             s->loginTable()->layoutIfNeeded();
             s->fieldAtRow(0)->setText("new");
             s->fieldAtRow(1)->setText("new");
             auto button = findButton(s->view(), "提交");
             return std::pair{s->view(), std::function<void()>([button] { EXPECT_TRUE(tap(button)); })};
         }},
        {"举报", "feedback",
         [](FormTaps &t) {
             auto s = std::make_shared<JuBaoViewController>();
             s->setClientId("1");
             t.push(s);
             return std::pair{s->view(), std::function<void()>([s] { s->juBaoTheProduct(); })};
         }},
        {"写评论 提交", "addComment",
         [](FormTaps &t) {
             auto s = std::make_shared<WriteCommentViewController>();
             s->setClientId("3");
             t.push(s);
             return std::pair{s->view(), std::function<void()>([s] { s->submite(); })};
         }},
        {"签到", "daysign",
         [](FormTaps &t) {
             auto s = t.push(std::make_shared<TodaySignViewController>());
             return std::pair{s->view(), std::function<void()>([s] { s->signUpToday(); })};
         }},
        {"收藏", "addCollect",
         [](FormTaps &t) {
             auto s = std::make_shared<QORClientDetailViewController>();
             s->setClientId("1");
             t.push(s);
             // The merchant detail must finish its own first load and drop its overlay before the
             // favourite tap is measured.
             EXPECT_TRUE(waitUntil([&] { return !s->dic().isAbsent() && !overlayShown(s->view()); }));
             finishAnimations();
             return std::pair{s->view(), std::function<void()>([s] { s->shouCang(); })};
         }},
    };
    return all;
}

// Each parameter pair is an index into cases() and a RequestFault value.
class FailedFormTaps : public FormTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FailedFormTaps, SayItOnceAndSendAgainOnTheNextTap)
{
    const Case &c = cases().at(std::size_t(std::get<0>(GetParam())));
    const auto fault = RequestFault(std::get<1>(GetParam()));
    SCOPED_TRACE(std::string(c.name) + ", " + faultName(fault));
    // open returns the screen's view and a callable that performs one tap.
    auto [view, tapOnce] = c.open(*this);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(view); }));
    finishAnimations();

    // From here the server answers c.act with the fault, until heal.
    ScriptedFault scripted(server, c.act, fault);
    const std::size_t before = count(c.act);
    // The toasts already shown are counted so only new ones are compared.
    const qsizetype toastsBefore = toastsShown(view).size();
    tapOnce();
    ASSERT_TRUE(waitUntil([&] { return toastsShown(view).size() > toastsBefore && !overlayShown(view); }));
    finishAnimations();
    // Exactly one new toast, and it is the request-failed text.
    EXPECT_EQ(toastsShown(view).mid(toastsBefore), QStringList{requestFailedText()});
    EXPECT_EQ(count(c.act), before + 1) << "one request for the tap";
    endToasts(view);

    // Healthy again: the same tap sends once more.
    scripted.heal();
    tapOnce();
    ASSERT_TRUE(waitUntil([&] { return count(c.act) == before + 2; }));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(view); }));
    finishAnimations();
    // Across both taps the failure line appears once, so the healthy tap adds none.
    EXPECT_EQ(toastsShown(view).mid(toastsBefore).count(requestFailedText()), 1) << "one line for the one failed tap";
}

// Every case is paired with every fault: cases().size() times kRequestFaults tests, each named by
// its index pair.
INSTANTIATE_TEST_SUITE_P(EveryFormTap, FailedFormTaps,
                         ::testing::Combine(::testing::Range(0, int(cases().size())), ::testing::Range(0, kRequestFaults)));

} // namespace
