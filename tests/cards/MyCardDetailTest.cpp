// My card detail: the page, the code popups, paying from the balance and topping up through
// the payment hub.
#include "cards/MyCardDetailViewController.h"
#include "net/Intents.h"
#include "ui/IntentSettler.h"

#include "cards/CardView.h"
#include "cards/MemberCardDetailViewController.h"
#include "cards/ThePopErWeiView.h"
#include "platform/core/Image.h"
#include "platform/device/CodeReader.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/view/WebView.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"

#include <QImage>
#include <QJsonArray>

#include <cmath>

namespace {

using namespace cards_testing;

// The settler's own tries held off for the test's length (the settler's usual waits after it).
struct SettlerWaitsLong {
    SettlerWaitsLong() { IntentSettler::setRetryWaits(600, 600); }
    ~SettlerWaitsLong() { IntentSettler::setRetryWaits(2, 60); }
};

class MyCard : public CardScreens {
protected:
    // The bag row of the seed account's card of that id.
    QJsonObject bagRow(const QString &cardId)
    {
        const QJsonObject bag = client.act("userCards", {{"id", userId}, {"title", ""}, {"classId", ""}});
        for (const QJsonValue &row : bag.value("dataList").toArray())
            if (row.toObject().value("cardId").toString() == cardId)
                return row.toObject();
        return {};
    }
    std::shared_ptr<MyCardDetailViewController> open(const QString &cardId)
    {
        const QJsonObject row = bagRow(cardId);
        EXPECT_FALSE(row.isEmpty());
        auto screen = std::make_shared<MyCardDetailViewController>();
        screen->setCId(row.value("code").toString());
        screen->setCardId(row.value("id").toString());
        push(screen, 2);
        EXPECT_TRUE(waitUntil([&] { return screen->webView() != nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return screen->bottomView()->frame().y() != 345; })); // fitted to the page
        finishAnimations();
        return screen;
    }
    QString balance(const QString &cardId)
    {
        return client.act("pCardDetail", {{"code", bagRow(cardId).value("code").toString()}, {"state", "1"}})
            .value("card").toObject().value("balance").toString();
    }
    // Opens the amount panel from a strip button, types the amount and taps "确定".
    void enter(const std::shared_ptr<MyCardDetailViewController> &screen, int way, const QString &amount)
    {
        const auto panelOpen = [&] { return screen->inputBackgroundView() && screen->inputBackgroundView()->superview(); };
        if (panelOpen() && screen->selectWay() != way) {
            ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), "取消")));
        }
        if (!panelOpen()) // the strip may stand below the fold: its button's action
            screen->fonfirmMonet(way);
        ASSERT_TRUE(panelOpen());
        auto field = screen->inputField();
        ASSERT_TRUE(field);
        field->setText(QString());
        if (!amount.isEmpty())
            typeText(field, amount);
        ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), "确定")));
    }
    // A top-up of ¥2 on `screen`, paid on the sheet, whose confirm meets a gateway's error of
    // `status`: said pending and kept. With `openedAnew` the card's screen is then left and opened
    // again while the gateway still fails (its reads set off the settler, whose try meets the same
    // fault), and `screen` is the new one.
    void payTopUpLeftUnknown(std::shared_ptr<MyCardDetailViewController> &screen, int status, bool openedAnew)
    {
        enter(screen, 1, "2");
        ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
        server->script("recharge", sample::Reply::gatewayError(status));
        ASSERT_TRUE(pay());
        ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 ¥2.00 结果暂未确认，稍后将自动查询"));
        ASSERT_TRUE(waitForQuiet());
        endToasts(screen->view());
        ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u);
        if (openedAnew) {
            tabNav(2)->popViewControllerAnimated(false);
            const std::weak_ptr<MyCardDetailViewController> left = screen;
            screen.reset();
            ASSERT_TRUE(waitUntil([&] { return left.expired(); }));
            screen = open("22");
            ASSERT_TRUE(waitForQuiet());
        }
    }
    // The picture of a view, as drawn.
    QImage picture(const std::shared_ptr<plat::View> &view, const QString &name)
    {
        return QImage(renderToArtifact(view, name, 3.0));
    }
};

TEST_F(MyCard, AStoredValueCardShowsItsFaceStripAndCodesThatReadAsItsNumber)
{
    auto screen = open("22");
    const QString member = bagRow("22").value("code").toString();
    EXPECT_EQ(lastQuery("pCardDetail"), "act=pCardDetail&code=" + member + "&state=1");
    EXPECT_EQ(screen->title(), "会员卡详情");
    EXPECT_EQ(screen->cardView()->downRightLabel()->text(), "会员卡号:" + member);
    ASSERT_TRUE(screen->strip());
    const double b = screen->webView()->frame().bottom();
    EXPECT_EQ(screen->strip()->frame().y(), b + 1);
    EXPECT_EQ(screen->bottomView()->frame().y(), b + 75);
    EXPECT_FALSE(renderToArtifact(app->window(), "my-card-detail.png").isEmpty());

    struct Code {
        double x;
        QString type, file;
    };
    for (const Code &c : {Code{40, plat::kMetadataObjectTypeQRCode, "my-card-qr.png"},
                          Code{210, plat::kMetadataObjectTypeCode128Code, "my-card-barcode.png"}}) {
        SCOPED_TRACE(c.file.toStdString());
        const QPointF zone = screen->useButton()->convertPointToView(QPointF(c.x, 20), nullptr);
        tapAt(app->window(), zone);
        ASSERT_TRUE(finishAnimations());
        auto popup = findFirst<ThePopErWeiView>(screen->view());
        ASSERT_TRUE(popup);
        auto code = popup->maView()->erWeiImg();
        ASSERT_TRUE(waitUntil([&] { return code->image() && code->image() != plat::Image::named("moren"); }));
        finishAnimations();
        EXPECT_FALSE(renderToArtifact(app->window(), c.file).isEmpty());
        plat::CodeReader reader;
        const auto found = reader.decode(picture(popup->maView(), "panel-" + c.file));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type, c.type);
        EXPECT_EQ(found[0].stringValue, member);
        // A tap on the panel keeps it; one on the backdrop takes the popup away.
        ASSERT_TRUE(tap(popup->maView()));
        EXPECT_TRUE(popup->superview());
        tapAt(app->window(), QPointF(20, 120));
        ASSERT_TRUE(finishAnimations());
        EXPECT_FALSE(popup->superview());
    }
    // The middle of the use button does nothing.
    tapAt(app->window(), screen->useButton()->convertPointToView(QPointF(125, 20), nullptr));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(findFirst<ThePopErWeiView>(screen->view()));

    enter(screen, 1, "19.90");
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    EXPECT_FALSE(renderToArtifact(app->window(), "my-card-amount-panel.png").isEmpty());
}

TEST_F(MyCard, AmountsAreCheckedBeforeAnythingIsSent)
{
    auto screen = open("22");
    // Past 9,999,999.99 the server would take the payment and credit nothing.
    const QString invalid[] = {"", "abc", "-1", "0", "1,000", "0.005", "10元", "0.", " ", "10000000", "123456789.5"};
    for (int way : {0, 1}) {
        for (const QString &text : invalid) {
            SCOPED_TRACE(QString("%1 [%2]").arg(way).arg(text).toStdString());
            enter(screen, way, text);
            ASSERT_TRUE(waitToast(screen->view(), "请输入正确的金额"));
            endToasts(screen->view());
        }
    }
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(requestsFor("useCard").empty());
    EXPECT_TRUE(requestsFor("recharge").empty());
    EXPECT_FALSE(sheetShown());

    // Valid amounts are paid and topped up as typed.
    for (const QString amount : {"0.01", "19.90"}) {
        SCOPED_TRACE(amount.toStdString());
        enter(screen, 0, amount);
        ASSERT_TRUE(waitToast(screen->view(), "支付成功"));
        endToasts(screen->view());
        EXPECT_EQ(requestsFor("useCard").back().value("money"), amount);
        enter(screen, 1, amount);
        EXPECT_EQ(sheetAmount(), "¥" + amount);
        ASSERT_TRUE(pay());
        ASSERT_TRUE(waitToast(screen->view(), "充值成功"));
        endToasts(screen->view());
        EXPECT_EQ(requestsFor("recharge").back().value("money"), amount);
    }
    EXPECT_EQ(balance("22"), "128.50");
}

TEST_F(MyCard, ATopUpConfirmsTheAmountPaidWhateverTheFieldShowsLater)
{
    auto screen = open("22");
    enter(screen, 1, "19.90");
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    const auto created = requestsFor("recharge");
    ASSERT_EQ(created.size(), 1u);
    const QString id = bagRow("22").value("id").toString();
    EXPECT_EQ(queryOf(created[0]),
              "act=recharge&id=" + id + "&uid=" + userId + "&state=0&ordernum=&money=19.90");
    typeText(screen->inputField(), "00"); // the field now says 19.9000
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(screen->view(), "充值成功"));
    const auto sent = requestsFor("recharge");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].value("money"), "19.90");
    EXPECT_EQ(sent[1].value("state"), "0");
    EXPECT_FALSE(sent[1].value("ordernum").isEmpty());
    EXPECT_FALSE(screen->inputBackgroundView()->superview()); // the panel closed
    EXPECT_EQ(balance("22"), "148.40");
}

// A top-up whose payment cannot start says so and leaves its order for the next "确定" of the
// same amount; the code popup shows the balance after the top-up and after a payment.
TEST_F(MyCard, APaymentThatCannotStartIsToldAndTheBalanceShownIsTheNewOne)
{
    auto screen = open("22");
    const QString key = plat::UserDefaults::standardUserDefaults().stringForKey("payment/privateKey");
    plat::UserDefaults::standardUserDefaults().setObject(QString(), "payment/privateKey");
    enter(screen, 1, "100");
    ASSERT_TRUE(waitToast(screen->view(), "充值订单生成失败"));
    endToasts(screen->view());
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(app->isChongZhiForCard());
    plat::UserDefaults::standardUserDefaults().setObject(key, "payment/privateKey");
    ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), "确定")));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(screen->view(), "充值成功"));
    const auto sent = requestsFor("recharge");
    ASSERT_EQ(sent.size(), 2u); // one order, one confirmation
    EXPECT_EQ(sent[0].value("money"), "100.00");
    EXPECT_FALSE(sent[1].value("ordernum").isEmpty());
    EXPECT_EQ(sent[1].value("money"), "100.00");
    EXPECT_EQ(balance("22"), "228.50");
    ASSERT_TRUE(waitUntil([&] { return screen->dic()["dialog"].text().contains("228.50"); }));
    endToasts(screen->view());

    enter(screen, 0, "8.5");
    ASSERT_TRUE(waitToast(screen->view(), "支付成功"));
    ASSERT_TRUE(waitUntil([&] { return screen->dic()["dialog"].text().contains("220.00"); }));
}

TEST_F(MyCard, PayingFromTheBalanceOnceAtATime)
{
    auto screen = open("22");
    enter(screen, 0, "20");
    ASSERT_TRUE(waitToast(screen->view(), "支付成功"));
    endToasts(screen->view());
    EXPECT_EQ(lastQuery("useCard"), "act=useCard&id=" + bagRow("22").value("id").toString() + "&money=20.00");
    enter(screen, 0, "9999");
    ASSERT_TRUE(waitToast(screen->view(), "余额不足"));
    endToasts(screen->view());
    EXPECT_EQ(balance("22"), "108.50");

    // "确定" again while a payment is on its way sends nothing more.
    server->script("useCard", sample::Reply::slow(400));
    const std::size_t before = requestsFor("useCard").size();
    enter(screen, 0, "1");
    screen->chongzhi(1);
    screen->chongzhi(1);
    ASSERT_TRUE(waitToast(screen->view(), "支付成功"));
    EXPECT_EQ(requestsFor("useCard").size(), before + 1);
    endToasts(screen->view());

    // A payment whose connection drops every time it goes out is asked again with its key, says
    // its outcome is not known, and reads the card again. The next tap settles it before anything
    // new: the server did nothing of it, so it says so, and the tap after pays.
    server->script("useCard", sample::Reply::drop());
    ASSERT_TRUE(waitForQuiet()); // the card read after the last payment is in before reads are counted
    const std::size_t reads = requestsFor("pCardDetail").size();
    enter(screen, 0, "1");
    ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 ¥1.00 结果暂未确认，稍后将自动查询"));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(screen->view()) && requestsFor("pCardDetail").size() == reads + 1; }));
    const auto all = requestsFor("useCard");
    // The intent's sends; a settle of it in the background, once a read is answered, is not one.
    std::vector<sample::Request> sent;
    std::copy_if(all.begin() + qsizetype(before + 1), all.end(), std::back_inserter(sent),
                 [](const sample::Request &r) { return r.value("settle").isEmpty(); });
    ASSERT_EQ(sent.size(), plat::HttpClient::answerRetryDelays().size() + 1);
    const QString key = sent.front().value("intent");
    EXPECT_EQ(key.size(), 32);
    for (const auto &request : sent)
        EXPECT_EQ(request.value("intent"), key) << "every send of the intent carries its key";
    endToasts(screen->view());
    server->clearScripts();
    ASSERT_TRUE(waitForQuiet()); // the card read again has ended: "确定" is free
    const QString balanceBefore = balance("22");
    const std::size_t dropped = requestsFor("useCard").size();
    enter(screen, 0, "1");
    ASSERT_TRUE(waitToast(screen->view(), intentNotDoneText(true)));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(screen->view()); }));
    EXPECT_EQ(requestsFor("useCard").back().value("settle"), "1");
    EXPECT_EQ(requestsFor("useCard").back().value("intent"), key);
    EXPECT_EQ(balance("22"), balanceBefore) << "nothing paid";
    endToasts(screen->view());
    enter(screen, 0, "1");
    ASSERT_TRUE(waitToast(screen->view(), "支付成功"));
    EXPECT_EQ(requestsFor("useCard").size(), dropped + 2);
    EXPECT_NE(requestsFor("useCard").back().value("intent"), key) << "a new intent";
    EXPECT_EQ(balance("22").toDouble(), balanceBefore.toDouble() - 1);
}

// A payment no send of which was answered stays kept on disk through a restart (the store read
// again) and leaving its card; once the server answers a read again it is settled, once: said
// "<card> 支付成功 ¥<amount>" when the server had paid it, else that nothing was paid, and nothing is
// left kept.
TEST_F(MyCard, AKeptPaymentIsSettledOnceTheServerAnswersAgain)
{
    const struct {
        const char *name;
        sample::Reply reply;
        bool paid;
    } cases[] = {
        {"paid, every answer dropped", sample::Reply::doneThenDropped(), true},
        {"never reached the server", sample::Reply::drop(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open("22");
        ASSERT_TRUE(waitForQuiet());
        const double before = balance("22").toDouble();
        server->script("useCard", c.reply);
        enter(screen, 0, "1");
        ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 ¥1.00 结果暂未确认，稍后将自动查询"));
        ASSERT_TRUE(waitForQuiet());
        endToasts(screen->view());
        tabNav(2)->popViewControllerAnimated(false);
        screen.reset();
        // The card bag reads its cards as it shows again: the settle that answer sets off meets
        // the same fault, before the server is healed.
        ASSERT_TRUE(waitForQuiet());

        PendingIntents::reload(); // as a new start reads it
        const auto kept = PendingIntents::ofAccount(userId);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front().act, "useCard");
        EXPECT_EQ(balance("22").toDouble(), c.paid ? before - 1 : before);

        server->clearScripts();
        const std::size_t payments = requestsFor("useCard").size();
        auto again = open("22"); // its reads are answered: the kept payment is settled
        // Said with the card it was paid from and the amount: not this card's payment, maybe.
        ASSERT_TRUE(waitToast(again->view(), c.paid ? "台东步行街火锅储值卡 支付成功 ¥1.00"
                                                    : "台东步行街火锅储值卡 上次操作未完成，未扣款或积分"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
        ASSERT_EQ(requestsFor("useCard").size(), payments + 1);
        EXPECT_EQ(requestsFor("useCard").back().value("settle"), "1");
        EXPECT_EQ(requestsFor("useCard").back().value("intent"), kept.front().key);
        EXPECT_EQ(balance("22").toDouble(), c.paid ? before - 1 : before) << "paid once at most";
        endToasts(again->view());
        tabNav(2)->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

// The toast saying `line` over `view`, as a person sees it in the window: its words drawn inside
// its panel (light on the dark panel, nothing of them past the label or clipped by it), where the
// same window without the toast shows something else. Leaves the toast ended.
void expectToastDrawn(const std::shared_ptr<plat::View> &window, const std::shared_ptr<plat::View> &view,
                      const QString &line, const QString &file)
{
    std::shared_ptr<plat::ProgressHUD> toast;
    for (const auto &hud : findAll<plat::ProgressHUD>(view))
        if (hud->isToast() && hud->labelText() == line)
            toast = hud;
    ASSERT_TRUE(toast) << qPrintable(line);
    ASSERT_TRUE(finishAnimations());
    const double scale = 2.0;
    const QImage with = QImage(renderToArtifact(window, file, scale)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(with.isNull());
    const auto inWindow = [&](const std::shared_ptr<plat::View> &v) {
        const QRectF r = v->convertRectToView(v->bounds(), window.get());
        return QRect(QPoint(int(std::ceil(r.left() * scale)), int(std::ceil(r.top() * scale))),
                     QPoint(int(std::floor(r.right() * scale)) - 1, int(std::floor(r.bottom() * scale)) - 1));
    };
    const QRect panel = inWindow(toast->panel()), label = inWindow(toast->label());
    EXPECT_TRUE(with.rect().contains(panel)) << "the panel stands inside the screen";
    EXPECT_TRUE(panel.contains(label)) << "the words stand inside the panel";
    const auto fitting = plat::Label::fittingSize(line, toast->label()->font(), toast->label()->lineBreakMode(), 0,
                                                  toast->label()->bounds().width());
    EXPECT_LE(fitting.height(), toast->label()->bounds().height() + 0.5) << "every line of the words is shown";
    EXPECT_LE(fitting.width(), toast->label()->bounds().width() + 0.5);
    const auto light = [](QRgb p) { return qGray(p) > 160; };
    // The panel's rounded corners show what is behind them.
    const int r = int(std::ceil(toast->cornerRadius() * scale));
    const auto corner = [&](int x, int y) {
        return (x < panel.left() + r || x > panel.right() - r) && (y < panel.top() + r || y > panel.bottom() - r);
    };
    int lightInLabel = 0, lightOutside = 0;
    for (int y = panel.top(); y <= panel.bottom(); ++y)
        for (int x = panel.left(); x <= panel.right(); ++x)
            if (!corner(x, y) && light(with.pixel(x, y)))
                ++(label.contains(x, y) ? lightInLabel : lightOutside);
    const int labelArea = label.width() * label.height();
    EXPECT_GT(lightInLabel, labelArea / 30) << "the words are drawn";
    EXPECT_LT(lightInLabel, labelArea / 2) << "the words, not a light block";
    EXPECT_EQ(lightOutside, 0) << "nothing light on the panel around the words";
    endToasts(view);
    const QImage without = window->renderToImage(scale).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(without.size(), with.size());
    int changed = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            changed += std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) > 24
                       || std::abs(qGreen(with.pixel(x, y)) - qGreen(without.pixel(x, y))) > 24;
    EXPECT_GT(changed, labelArea / 4) << "the window without the toast shows something else there";
}

// A paid top-up whose confirm got no answer (a gateway's 500s) is kept and said pending; the next
// 确定, with another amount, on the same screen or on the card's screen opened anew, confirms that
// order first and says it with its own amount, and only the tap after orders the new amount.
TEST_F(MyCard, ATopUpOfAnotherAmountConfirmsThePaidOneFirst)
{
    const SettlerWaitsLong waits; // the tap, not the settler's own try, confirms it
    const struct {
        const char *name;
        bool openedAnew;
        const char *picture;
    } cases[] = {
        {"the same screen", false, "top-up-settled-line.png"},
        {"the card's screen opened anew", true, "top-up-settled-line-opened-anew.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open("22");
        const double before = balance("22").toDouble();
        payTopUpLeftUnknown(screen, 500, c.openedAnew);
        ASSERT_FALSE(HasFatalFailure());
        server->clearScripts();
        EXPECT_EQ(balance("22").toDouble(), before) << "the gateway let nothing through";
        const auto kept = PendingIntents::ofAccount(userId);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front().amount, "2.00");

        const std::size_t sent = requestsFor("recharge").size();
        enter(screen, 1, "5");
        ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 充值成功 ¥2.00"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_FALSE(sheetShown()) << "nothing new is ordered at that tap";
        ASSERT_EQ(requestsFor("recharge").size(), sent + 1);
        EXPECT_EQ(requestsFor("recharge").back().value("intent"), kept.front().key);
        EXPECT_EQ(requestsFor("recharge").back().value("money"), "2.00");
        EXPECT_FALSE(requestsFor("recharge").back().value("ordernum").isEmpty());
        EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
        EXPECT_DOUBLE_EQ(balance("22").toDouble(), before + 2);
        expectToastDrawn(app->window(), screen->view(), "台东步行街火锅储值卡 充值成功 ¥2.00", c.picture);

        enter(screen, 1, "5");
        ASSERT_TRUE(pay());
        ASSERT_TRUE(waitToast(screen->view(), "充值成功"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_DOUBLE_EQ(balance("22").toDouble(), before + 7);
        endToasts(screen->view());
        tabNav(2)->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

// A paid top-up's confirm is on disk from the moment it is paid, and goes at the 支付成功 alert's
// 确定, once: whatever runs the settler while the alert is up (a read answered, its timer) leaves
// it alone. Its screen sends it, or, should the screen have gone meanwhile, the settler does, at
// once, and says its line on the screen shown.
TEST_F(MyCard, APaidTopUpIsConfirmedAtItsAlertOnly)
{
    const SettlerWaitsLong waits; // nothing but 确定 sends it
    const auto confirms = [&] {
        std::size_t n = 0;
        for (const auto &r : requestsFor("recharge"))
            n += !r.value("ordernum").isEmpty();
        return n;
    };
    const struct {
        const char *name;
        bool screenGone;
        const char *line;
    } cases[] = {
        {"its screen up", false, "充值成功"},
        {"its screen gone", true, "台东步行街火锅储值卡 充值成功 ¥3.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open("22");
        const double before = balance("22").toDouble();
        const std::size_t confirmed = confirms();
        enter(screen, 1, "3");
        ASSERT_TRUE(answerSheet(true));
        const auto kept = PendingIntents::ofAccount(userId);
        ASSERT_EQ(kept.size(), 1u) << "paid: on disk before the alert is answered";
        if (c.screenGone) {
            tabNav(2)->popViewControllerAnimated(false);
            const std::weak_ptr<MyCardDetailViewController> left = screen;
            screen.reset();
            ASSERT_TRUE(waitUntil([&] { return left.expired(); }));
        }
        IntentSettler::settleNow();
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(confirms(), confirmed) << "nothing is sent while the alert is up";
        EXPECT_DOUBLE_EQ(balance("22").toDouble(), before);

        ASSERT_TRUE(tapAlertButton("确定"));
        ASSERT_TRUE(waitToast(app->window(), c.line));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(confirms(), confirmed + 1) << "confirmed at 确定, once";
        EXPECT_EQ(requestsFor("recharge").back().value("intent"), kept.front().key);
        EXPECT_DOUBLE_EQ(balance("22").toDouble(), before + 3);
        EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
        endToasts(app->window());
        if (screen)
            tabNav(2)->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

// With the server still unreachable, a new top-up while a paid one stays unconfirmed orders
// nothing: the tap says so, naming the top-up it waited for, and its button works again; on the
// same screen, and on the card opened anew.
TEST_F(MyCard, ATopUpWhileThePaidOneStaysUnknownSaysNothingWasOrdered)
{
    const SettlerWaitsLong waits; // the tap, not the settler's own try, confirms it
    for (const bool openedAnew : {false, true}) {
        SCOPED_TRACE(openedAnew ? "the card opened anew" : "the same screen");
        auto screen = open("22");
        const double before = balance("22").toDouble();
        payTopUpLeftUnknown(screen, 502, openedAnew);
        ASSERT_FALSE(HasFatalFailure());

        const std::size_t sent = requestsFor("recharge").size();
        enter(screen, 1, "8");
        ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 ¥2.00 结果暂未确认，本次未下单"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_FALSE(sheetShown()) << "nothing new is ordered";
        EXPECT_FALSE(overlayShown(screen->view()));
        const auto recharges = requestsFor("recharge");
        EXPECT_GT(recharges.size(), sent);
        for (std::size_t i = sent; i < recharges.size(); ++i)
            EXPECT_EQ(recharges[i].value("money"), "2.00") << "only the paid one was asked of";
        EXPECT_EQ(PendingIntents::ofAccount(userId).size(), 1u) << "still kept";
        endToasts(screen->view());

        // Given back: once the server answers, the next tap confirms the paid one.
        server->clearScripts();
        enter(screen, 1, "8");
        ASSERT_TRUE(waitToast(screen->view(), "台东步行街火锅储值卡 充值成功 ¥2.00"));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_TRUE(PendingIntents::ofAccount(userId).empty());
        EXPECT_DOUBLE_EQ(balance("22").toDouble(), before + 2);
        endToasts(screen->view());
        tabNav(2)->popViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
}

TEST_F(MyCard, ACancelledPaymentLeavesNothingForALaterTopUpToConfirm)
{
    // A card bought elsewhere and cancelled.
    auto card = std::make_shared<MemberCardDetailViewController>();
    card->setClientId("3");
    push(card, 0);
    ASSERT_TRUE(waitUntil([&] { return card->getCardButton() != nullptr; }));
    ASSERT_TRUE(tap(card->getCardButton()));
    ASSERT_TRUE(answerSheet(false));
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_FALSE(app->isLingQuHuiYuanKa());

    auto screen = open("22");
    enter(screen, 1, "5");
    ASSERT_TRUE(waitUntil([&] { return app->isChongZhiForCard(); }));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(screen->view(), "充值成功"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("receiveCard").size(), 1u); // the cancelled card order stays unconfirmed
    EXPECT_FALSE(app->isChongZhiForCard());
    EXPECT_EQ(balance("22"), "133.50");
}

TEST_F(MyCard, AnotherKindHasNoStripAndTheMerchantRowSitsUnderThePage)
{
    auto screen = open("19");
    EXPECT_FALSE(screen->strip());
    EXPECT_EQ(screen->bottomView()->frame().y(), screen->webView()->frame().bottom() + 30);
}

} // namespace
