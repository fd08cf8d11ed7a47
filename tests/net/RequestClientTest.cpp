#include "net/LQHttpClient.h"
#include "net/Actions.h"
#include "net/Intents.h"

#include "platform/core/TapHold.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "store/AccountSession.h"
#include "store/UserInfo.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <type_traits>

using sample::Reply;
using testing_support::TestServer;

namespace {
// The owner of the running test's requests.
Requests *gOwner = nullptr;
// A completion of either kind that ignores its reply.
struct Ignored {
    template <RequestKind Kind>
    operator Completion<Kind>() const
    {
        if constexpr (Kind == RequestKind::Reading)
            return RequestCompletionBlock::reading(*gOwner, {});
        else if constexpr (Kind == RequestKind::Paying)
            return RequestCompletionBlock::paying(RequestCompletionBlock::acting(*gOwner, {}, {}), {});
        else
            return RequestCompletionBlock::acting(*gOwner, {}, {});
    }
};
Ignored ignored() { return {}; }

struct RequestClient : ::testing::Test {
    TestServer server;
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    Requests owner;
    void SetUp() override
    {
        gOwner = &owner;
        client.setServerRoot(server.baseUrl());
    }
    void TearDown() override { gOwner = nullptr; }

    // Sends one request and returns the target the server saw.
    QByteArray sent(const std::function<void()> &call)
    {
        const auto before = server->requests().size();
        call();
        if (!server.waitForRequests(before + 1))
            return "(nothing sent)";
        lastIntent = server->requests().back().value("intent");
        return sentTarget(server->requests().back());
    }
    QString lastIntent; // the key the last request sent carried

};

using Call = std::function<void(LQHttpClient &)>;
struct Row {
    const char *name;
    Call call;
    const char *target;
};
} // namespace

TEST_F(RequestClient, EveryActionSendsItsParametersInOrder)
{
    UserInfo::SharedUserfo().setUserId("9");
    UserInfo::SharedUserfo().setSelectCity("青岛");
    const Row rows[] = {
        {"plogin", [](LQHttpClient &c) { c.loginWithUserName("138", "pw", ignored()); },
         "act=plogin&username=138&password=pw&state=2"},
        {"register", [](LQHttpClient &c) { c.resigteTheAccountWithPhoneNumber("138", "pw", ignored()); },
         "act=register&username=138&password=pw"},
        {"code", [](LQHttpClient &c) { c.getThePhoneCodeWithPhoneNumber("138", ignored()); },
         "act=userSendRandomCode&mobilePhone=138"},
        {"updatePwd", [](LQHttpClient &c) { c.changeThePassWordPhone("138", "3", "new", ignored()); },
         "act=updatePwd&state=3&npwd=new&id=138"},
        {"index", [](LQHttpClient &c) { c.getTheFirstPageContentWithCityId("c", "1.5", "2.5", ignored()); },
         "act=index&cityId=c&mapx=1.5&mapy=2.5&id=9"},
        {"FirstList",
         [](LQHttpClient &c) { c.theMemberCardListWithCityId("370100", "k", "0", "1", "x", "y", "t", "g", "d", "s", "FirstList", ignored()); },
         "act=cardORActList&cityId=370100&state=0&currentPage=1&mapx=x&mapy=y&id=k&title=t&category=g&city=d&sort=s&rowCountPerPage=20"},
        {"NearByList",
         [](LQHttpClient &c) { c.theMemberCardListWithCityId("jn", "", "0", "2", "x", "y", "", "", "r", "", "NearByList", ignored()); },
         "act=cardList&city=jn&state=0&currentPage=2&mapx=x&mapy=y&id=&title=&category=&city=r&sort=&rowCountPerPage=20"},
        {"detail", [](LQHttpClient &c) { c.theMemberCardDetailOrActitityDetailWithClientId("5", "1", ignored()); },
         "act=cardORActDetail&id=5&state=1"},
        {"daysign", [](LQHttpClient &c) { c.signupTodayWithUserId("9", ignored()); }, "act=daysign&id=9"},
        {"daysignList", [](LQHttpClient &c) { c.theSignUpRecordWithUserId("9", ignored()); }, "act=daysignList&id=9"},
        {"addCollect", [](LQHttpClient &c) { c.favSomeThingWithUserId("9", "44", "0", ignored()); },
         "act=addCollect&id=44&uid=9&state=0"},
        {"category", [](LQHttpClient &c) { c.theMoreClassWithAct(ignored()); }, "act=category"},
        {"feedback", [](LQHttpClient &c) { c.juBaoTheClientWithClientId("9", "关门了", "", ignored()); },
         "act=feedback&id=9&reason=%E5%85%B3%E9%97%A8%E4%BA%86&other="},
        {"receiveCard", [](LQHttpClient &c) { c.gettHeCardWithUserId("9", "3", "0", "", ignored()); },
         "act=receiveCard&id=9&tid=3&state=0&ordernum="},
        {"recharge", [](LQHttpClient &c) { c.chongzhiForMemberCardWithUserId("9", "3", "0", "n1", "20", ignored()); },
         "act=recharge&id=3&uid=9&state=0&ordernum=n1&money=20"},
        {"otherOrder", [](LQHttpClient &c) { c.orderDannerWithState("0", "1", "m", "9", "c", "10", "", ignored()); },
         "act=otherOrder&state=0&status=1&id=m&uid=9&content=c&money=10&ordernum="},
        {"actOrder", [](LQHttpClient &c) { c.takePartIntTheActivitWithState("1", "0", "a", "9", "n", ignored()); },
         "act=actOrder&state=1&status=0&id=a&uid=9&ordernum=n"},
        {"notice", [](LQHttpClient &c) { c.theMessageWithUserId("9", "", "0", "1", ignored()); },
         "act=notice&uid=9&id=&state=0&currentPage=1&rowCountPerPage=15"},
        {"recommend", [](LQHttpClient &c) { c.theRecommendCardWithState("1", "c", "9", "m", "k", "r", ignored()); },
         "act=recommend&state=1&id=c&uid=9&mobile=m&card=k&remark=r"},
        {"useCard", [](LQHttpClient &c) { c.fukuanUserTheCardId("3", "5", ignored()); }, "act=useCard&id=3&money=5"},
        {"categorys", [](LQHttpClient &c) { c.theCategoryCompletion(ignored()); }, "act=categorys&city=%E9%9D%92%E5%B2%9B"},
        {"searchClass", [](LQHttpClient &c) { c.theSearchClassWithCompletion(ignored()); }, "act=searchClass"},
        {"cates", [](LQHttpClient &c) { c.theFirstPageTheMoreClassCompletion(ignored()); }, "act=cates"},
        {"citysList", [](LQHttpClient &c) { c.theRegionWithCity("jn", ignored()); }, "act=citysList&city=jn"},
        {"myCards", [](LQHttpClient &c) { c.myCardBox("9", "t", ignored()); }, "act=myCards&id=9&title=t"},
        {"myCardDetail", [](LQHttpClient &c) { c.myCardDetailWithCardId("3", ignored()); }, "act=myCardDetail&id=3"},
        {"partnerDetail", [](LQHttpClient &c) { c.theClientDetailWithClientId("p", ignored()); }, "act=partnerDetail&id=p"},
        {"commentList", [](LQHttpClient &c) { c.theClientCommentListWithClientId("p", "2", "0", ignored()); },
         "act=commentList&id=p&currentPage=2&rowCountPerPage=15&state=0"},
        {"myCardTopOrDel", [](LQHttpClient &c) { c.upOrDeleteTheCardWithCardId("3", "0", "1", ignored()); },
         "act=myCardTopOrDel&id=3&state=0&type=1"},
        {"cancelOperate", [](LQHttpClient &c) { c.cancleTheUpCardWithCardId("3", "", "1", ignored()); },
         "act=cancelOperate&id=3&state=&type=1"},
        {"productList", [](LQHttpClient &c) { c.theSpecialProductWithCardId("p", "1", ignored()); },
         "act=productList&id=p&currentPage=1&rowCountPerPage=10"},
        {"productDetail", [](LQHttpClient &c) { c.theProductDetailWithProductId("q", ignored()); }, "act=productDetail&id=q"},
        {"moreList", [](LQHttpClient &c) { c.theLawAdviceAndHelpDrivingWithState("1", "36.1", "117.2", "1", ignored()); },
         "act=moreList&mapx=36.1&mapy=117.2&state=1&currentPage=1&rowCountPerPage=15"},
        {"partnerList", [](LQHttpClient &c) { c.theOrderDannerListWithstate("2", "1", ignored()); },
         "act=partnerList&state=2&currentPage=1&rowCountPerPage=15"},
        {"otherDetail", [](LQHttpClient &c) { c.theOrderDannerDetailWithId("m", "0", ignored()); }, "act=otherDetail&id=m&state=0"},
        {"integral", [](LQHttpClient &c) { c.theIntegralLsitWithState("1", "9", "1", ignored()); },
         "act=integral&state=1&id=9&currentPage=1&rowCountPerPage=15"},
        {"integralOrder", [](LQHttpClient &c) { c.theIntegralDetail("0", "p", "9", "n9", ignored()); },
         "act=integralOrder&state=0&id=p&uid=9"},
        {"applist", [](LQHttpClient &c) { c.theBestAppWithCurrentPage("1", ignored()); }, "act=applist&currentPage=1&rowCountPerPage=15"},
        {"userBillList", [](LQHttpClient &c) { c.theHuTuZhangWithUserId("other", "2026-12", "0", ignored()); },
         "act=userBillList&id=9&time=2026-12&state=0&rowCountPerPage=1000&currentPage=1"},
        {"userBillAdd", [](LQHttpClient &c) { c.writeTheAccountWithUserId("9", "3", "借", "5", "2026-12-12", ignored()); },
         "act=userBillAdd&id=9&content=%E5%80%9F&money=5&time=2026-12-12&state=3"},
        {"userCards", [](LQHttpClient &c) { c.memberCenterCardBox("9", "", "c", "far", "1", "2", ignored()); },
         "act=userCards&id=9&title=&classId=c&mapx=1&mapy=2"},
        {"pCardDetail", [](LQHttpClient &c) { c.memberCenterCardDetailWithCode("code", "x", ignored()); },
         "act=pCardDetail&code=code&state=1"},
        {"collectList", [](LQHttpClient &c) { c.myFavListWithUserId("9", "1", ignored()); },
         "act=collectList&id=9&currentPage=1&rowCountPerPage=15"},
        {"orderlist", [](LQHttpClient &c) { c.myOrderListWithUserId("9", "0", "1", "d", "", ignored()); },
         "act=orderlist&id=9&state=0&status=1&currentPage=&rowCountPerPage=15"},
        {"portal", [](LQHttpClient &c) { c.getTheFirstPageHeadImageWithAct("initProgram", ignored()); }, "act=initProgram"},
        {"portal id", [](LQHttpClient &c) { c.getTheNewsDetailWithAct("newsDetails", "7", ignored()); }, "act=newsDetails&id=7"},
        {"portal list", [](LQHttpClient &c) { c.getTHeLocalClientListWithAct("news", "c1", "1", "20", ignored()); },
         "act=news&id=c1&currentPage=1&rowCountPerPage=20"},
        {"portal null act", [](LQHttpClient &c) { c.getTheClientDetailWithAct(QString(), "7", ignored()); },
         "act=%28null%29&id=7"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sent([&] { row.call(client); }), QByteArray("/mobile.do?") + row.target);
        const QString act = QString::fromLatin1(row.target).section('&', 0, 0).mid(4);
        const ActionDeclaration *declared = declarationOf(act);
        EXPECT_EQ(lastIntent.size(), declared && acts(declared->kind) ? 32 : 0) << "an acting request carries its key";
    }
}

TEST_F(RequestClient, ValuesCannotAddOrChangeParametersAndAbsentValuesReadNull)
{
    UserInfo::SharedUserfo().setUserId(QString());
    sent([&] { client.loginWithUserName("138 00&x=1", "p&w=#%+济", ignored()); });
    const sample::Request &r = server->requests().back();
    EXPECT_EQ(r.value("username"), "138 00&x=1");
    EXPECT_EQ(r.value("password"), "p&w=#%+济");
    EXPECT_FALSE(r.has("x"));
    EXPECT_FALSE(r.has("w"));
    EXPECT_EQ(r.query.size(), 6); // and the intent's key, sent first

    sent([&] { client.getTheFirstPageContentWithCityId("济南", QString(), QString(), ignored()); });
    EXPECT_EQ(server->requests().back().value("mapx"), "(null)");
    EXPECT_EQ(server->requests().back().value("id"), "(null)");
}

TEST_F(RequestClient, RepliesReachTheCompletionOnlyOnSuccess)
{
    server->script("plogin", Reply::json({{"status", "200"}, {"id", 7}}));
    server->script("register", Reply::raw("{}", "text/plain"));
    server->script("updatePwd", Reply::raw("", "text/html"));
    server->script("daysign", Reply::raw("x", "application/json", 500));
    int calls = 0;
    plat::JsonValue login, empty;
    bool emptyCalled = false;
    int failures = 0;
    const auto failed = [&] { ++failures; };
    client.loginWithUserName("a", "b", RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &r) { login = r; ++calls; }, failed));
    client.resigteTheAccountWithPhoneNumber("a", "b", RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &) { ++calls; }, failed));
    client.changeThePassWordPhone("a", "3", "b", RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &r) { empty = r; emptyCalled = true; }, failed));
    client.signupTodayWithUserId("a", RequestCompletionBlock::paying(RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &) { ++calls; }, failed), {}));
    // The unreadable reply and the 500 (not the server's refusal) are asked again with their key,
    // then fail, once each (no account is signed in to keep them); the other two reply.
    const std::size_t sends = 1 + plat::HttpClient::answerRetryDelays().size();
    ASSERT_TRUE(waitUntil([&] { return calls >= 1 && emptyCalled && failures >= 2 && server->requests().size() == 2 + 2 * sends; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(login["status"].string(), "200");
    EXPECT_EQ(login["id"].string(), "7");
    EXPECT_TRUE(empty.isAbsent());
    client.loginWithUserName("a", "b", ignored()); // no completion: still sent
    EXPECT_TRUE(server.waitForRequests(5));
}

// A request belongs to the account session it was sent in: once a logout has ended it, neither
// its reply nor its failure runs, however it ends; a request of the next session is answered.
TEST_F(RequestClient, NothingOfAnEndedSessionRuns)
{
    Reply heldReply = Reply::json({{"status", "200"}, {"dataList", QJsonArray{QJsonObject{{"id", "1"}}}}});
    heldReply.held = true;
    Reply heldRefusal = Reply::raw("x", "text/plain", 400);
    heldRefusal.held = true;
    server->script("collectList", heldReply);
    server->script("addCollect", heldRefusal);
    int ran = 0;
    const auto count = [&](const plat::JsonValue &) { ++ran; };
    client.myFavListWithUserId("9", "1", RequestCompletionBlock::reading(owner, count));
    client.favSomeThingWithUserId("9", "1", "0", RequestCompletionBlock::acting(owner, count, [&] { ++ran; }));
    ASSERT_TRUE(server.waitForRequests(2));

    AccountSession::end();
    server->releaseHeld();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(ran, 0);

    server->clearScripts();
    server->script("collectList", Reply::json({{"status", "200"}}));
    client.myFavListWithUserId("9", "1", RequestCompletionBlock::reading(owner, count));
    EXPECT_TRUE(waitUntil([&] { return ran == 1; }));
}

// Each action's kind is its declaration's; the other kind's completion does not convert to it.
static_assert(std::is_same_v<CompletionFor<"index">, ReadingCompletion>);
static_assert(std::is_same_v<CompletionFor<"addCollect">, ActingCompletion>);
static_assert(!std::is_convertible_v<ReadingCompletion, CompletionFor<"addCollect">>);
static_assert(!std::is_convertible_v<ActingCompletion, CompletionFor<"index">>);

// Only an action declared as reading goes out by a name given at run time: one declared acting or
// one the table does not know is not sent, and its failure runs.
TEST_F(RequestClient, AnActionNamedAtRunTimeOnlyReads)
{
    server->script("newsDetails", Reply::json({{"succeed", "000"}}));
    server->script("(null)", Reply::json({{"succeed", "000"}}));
    int replies = 0, failures = 0;
    const auto count = [&](const QString &act) {
        client.send(act, {}, RequestCompletionBlock::reading(owner, [&](const plat::JsonValue &) { ++replies; })
                                 .alsoOnFailure([&] { ++failures; }));
    };
    count("newsDetails");
    count(QString()); // the lists that name no action: "(null)", declared reading
    count("addCollect"); // declared acting
    count("dropCard");   // not declared
    count("");           // not declared either
    ASSERT_TRUE(waitUntil([&] { return replies == 2 && failures == 3; }));
    ASSERT_TRUE(waitForQuiet());
    ASSERT_EQ(server->requests().size(), 2u);
    EXPECT_TRUE(server->requests().at(0).target.contains("act=newsDetails"));
    EXPECT_TRUE(server->requests().at(1).target.contains("act=(null)") || server->requests().at(1).target.contains("act=%28null%29"));
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(failures, 3);
}

// An acting request holds the tap that sent it until it ends, however it ends; a read holds nothing.
TEST_F(RequestClient, AnActingRequestHoldsTheTapThatSentIt)
{
    struct Ending {
        const char *name;
        Reply reply;
        bool cancel;
    };
    const Ending endings[] = {
        {"reply", Reply::json({{"status", "200"}}), false},
        {"refused", Reply::raw("x", "text/plain", 400), false},
        {"dropped", Reply::drop(), false},
        {"cancelled", Reply::noAnswer(), true},
    };
    for (const Ending &e : endings) {
        SCOPED_TRACE(e.name);
        server->script("addCollect", e.reply);
        server->script("collectList", Reply::noAnswer());
        plat::TapTarget button;
        RequestOperation acting, reading;
        {
            plat::TapScope tap(button);
            reading = client.myFavListWithUserId("9", "1", ignored());
            EXPECT_FALSE(button.isHeld()) << "a read holds nothing";
            acting = client.favSomeThingWithUserId("9", "1", "0", ignored());
        }
        EXPECT_TRUE(button.isHeld());
        if (e.cancel)
            acting->cancel();
        EXPECT_TRUE(waitUntil([&] { return !button.isHeld(); }));
        reading->cancel();
    }
    // Once a tap has ended, a request sent outside any tap holds nothing of it.
    server->script("addCollect", Reply::noAnswer());
    plat::TapTarget button;
    {
        plat::TapScope tap(button);
    }
    auto untapped = client.favSomeThingWithUserId("9", "1", "0", ignored());
    EXPECT_FALSE(button.isHeld());
    untapped->cancel();
}


// An acting request of a signed-in account that went out and got no answer, after it was asked
// again (dropped after the server did it, or silent past the stall bound), ends unknown: what the
// wait took is given back and the failure's own line does not run. A paying one runs its recheck,
// and the read it sends holds the tap until it has ended; one that moves nothing says the pending
// line; so does one answered with what is not the server's answer to its key (a gateway's 5xx, an
// unreadable body, another key's answer, a 404 that names no key). The server's own refusal (a 4xx
// that names the key) and a connection refused before anything went out are failures.
TEST_F(RequestClient, APayingRequestWithoutAnAnswerRechecksInsteadOfFailing)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Ending {
        const char *name;
        std::function<void(const QString &act)> arrange;
        bool unknown; // for a paying request
    };
    const Ending endings[] = {
        {"answered 500", [&](const QString &act) { server->script(act, Reply::raw("x", "text/plain", 500)); }, true},
        {"an unreadable answer", [&](const QString &act) { server->script(act, Reply::raw("<html>", "application/json")); }, true},
        {"another key's answer",
         [&](const QString &act) {
             Reply other = Reply::json({{"status", "200"}, {"balance", "-999.00"}});
             other.headers.append(qMakePair(QByteArray("Idempotency-Key"), QByteArray("another")));
             server->script(act, other);
         },
         true},
        {"a 404 that names no key", [&](const QString &act) { server->script(act, Reply::gatewayError(404)); }, true},
        {"refused by the server", [&](const QString &act) { server->script(act, Reply::raw("x", "text/plain", 400)); }, false},
        {"done, then dropped", [&](const QString &act) { server->script(act, Reply::doneThenDropped()); }, true},
        {"no answer past the stall bound",
         [&](const QString &act) {
             server->script(act, Reply::slow(3000));
             client.http().setStallInterval(0.3);
         },
         true},
        {"refused before sending",
         [&](const QString &) { client.setServerRoot(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)); }, false},
    };
    UserInfo::SharedUserfo().setUserId("9");
    UserInfo::SharedUserfo().setHasLogin("1");
    QStringList lines;
    setIntentLineSink([&](const QString &line) { lines << line; });
    for (const Ending &e : endings) {
        for (const bool paying : {true, false}) {
            for (const PendingIntent &kept : PendingIntents::ofAccount("9"))
                PendingIntents::strike(kept.key); // each ending starts with nothing to settle
            lines.clear();
            SCOPED_TRACE(QString("%1, %2").arg(e.name, paying ? "paying" : "acting").toStdString());
            client.setServerRoot(server.baseUrl());
            server->clearScripts();
            server->clearRequests();
            Reply heldRead = Reply::json({{"status", "200"}});
            heldRead.held = true;
            server->script("myCardDetail", heldRead);
            e.arrange(paying ? "useCard" : "addCollect");
            int replies = 0, givenBack = 0, failureLines = 0, rechecks = 0;
            auto acting = RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &) { ++replies; },
                                                         [&] { ++givenBack; })
                              .onlyOnFailure([&] { ++failureLines; });
            plat::TapTarget button;
            {
                plat::TapScope tap(button);
                if (paying)
                    client.fukuanUserTheCardId("1", "1", RequestCompletionBlock::paying(std::move(acting), [&] {
                        ++rechecks;
                        client.myCardDetailWithCardId("1", RequestCompletionBlock::reading(owner, {}));
                    }));
                else // the same ends of an action that moves nothing: a favourite
                    client.favSomeThingWithUserId("9", "1", "0", std::move(acting));
            }
            const bool unknown = e.unknown;
            ASSERT_TRUE(waitUntil([&] { return givenBack == 1; }));
            EXPECT_EQ(failureLines, unknown ? 0 : 1);
            EXPECT_EQ(rechecks, unknown && paying ? 1 : 0);
            EXPECT_EQ(replies, 0);
            if (unknown && paying) {
                ASSERT_TRUE(waitUntil([&] { return !server->requestsFor("myCardDetail").empty(); }));
                EXPECT_TRUE(button.isHeld()) << "held until the recheck's read has ended";
                server->releaseHeld();
            }
            EXPECT_TRUE(waitUntil([&] { return !button.isHeld(); }));
            ASSERT_TRUE(waitForQuiet());
            EXPECT_EQ(failureLines, unknown ? 0 : 1);
            EXPECT_EQ(givenBack, 1);
            const QStringList said = unknown ? QStringList{intentConfirmingText()} : QStringList();
            EXPECT_EQ(lines, unknown && !paying ? said + QStringList{intentPendingText()} : said);
            EXPECT_EQ(PendingIntents::ofAccount("9").size(), unknown ? 1u : 0u) << "kept to be settled";
        }
    }
    setIntentLineSink({});
    for (const PendingIntent &kept : PendingIntents::ofAccount("9"))
        PendingIntents::strike(kept.key);
    UserInfo::SharedUserfo().setHasLogin("0");
    client.setServerRoot(server.baseUrl());
}

// A refusal outside 2xx whose body says why is said in the server's words, for the failure's
// line only while it runs; one without a message, or a 5xx, says the usual line.
TEST_F(RequestClient, ARefusalSaysTheServersMessage)
{
    const QString usual = requestFailedText();
    const struct {
        const char *name;
        Reply reply;
        QString line;
    } cases[] = {
        {"413 with a message", Reply::json({{"status", "413"}, {"msg", "昵称过长"}}, 413), "昵称过长"},
        {"400 with a message", Reply::json({{"status", "400"}, {"msg", "请以表单提交"}}, 400), "请以表单提交"},
        {"400, the phone's clock a day off the server's",
         Reply::json({{"status", "400"}, {"msg", "手机时间与服务器相差超过一天，请校准时间后重试"}}, 400),
         "手机时间与服务器相差超过一天，请校准时间后重试"},
        {"413 without one", Reply::raw("too long", "text/plain", 413), usual},
        {"500 with a message", Reply::json({{"status", "500"}, {"msg", "内部错误"}}, 500), usual},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->script("addCollect", c.reply);
        QStringList lines;
        client.favSomeThingWithUserId("9", "1", "0",
                                      RequestCompletionBlock::acting(owner, {}, {}).onlyOnFailure([&] {
                                          lines << requestFailedText();
                                      }));
        ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }));
        EXPECT_EQ(lines, QStringList{c.line});
        EXPECT_EQ(requestFailedText(), usual) << "only while the failure runs";
    }
}

namespace {

// "412" (the server cannot tell of the key) answering a new intent's very first send: the server
// kept that key refused, so the tap was not done and says so; answering a send asked again, or a
// paid order's confirm (kept from the moment it was paid), the outcome cannot be told.
TEST_F(RequestClient, A412SaysWhatHappenedToThatTap)
{
    const Reply cannotTell = Reply::json({{"status", "412"}, {"msg", "结果无法确认"}});
    const struct {
        const char *name;
        bool firstDropped; // the first send went out and got no answer: 412 answers the next
        bool paidOrder;    // a paid order's confirm (a top-up) instead of a payment
        QString title;
        QString line;
    } cases[] = {
        {"a new tap", false, false, "台东步行街火锅储值卡", "台东步行街火锅储值卡 未执行，请稍后重试"},
        {"a new tap, nothing named", false, false, "", "未执行，请稍后重试"},
        {"a send asked again", true, false, "台东步行街火锅储值卡", "台东步行街火锅储值卡 ¥1.00 上次操作的结果无法确认，请以记录为准"},
        {"a paid order's confirm", false, true, "台东步行街火锅储值卡", "台东步行街火锅储值卡 ¥1.00 上次操作的结果无法确认，请以记录为准"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString act = c.paidOrder ? "recharge" : "useCard";
        server->clearScripts();
        server->clearRequests();
        if (c.firstDropped) {
            Reply dropped = Reply::drop();
            dropped.once = true;
            server->script(act, dropped);
            server->setRequestCheck([&](const sample::Request &) -> std::optional<Reply> { return cannotTell; });
        } else {
            server->script(act, cannotTell);
        }
        QStringList lines;
        int replies = 0;
        auto done = RequestCompletionBlock::paying(
                        RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &) { ++replies; }, {})
                            .onlyOnFailure([&] { lines << requestFailedText(); }),
                        [] {})
                        .about(c.title, "1.00");
        if (c.paidOrder)
            client.chongzhiForMemberCardWithUserId("9", "1", "0", "R1", "1.00", std::move(done).redoUntilAnswered());
        else
            client.fukuanUserTheCardId("1", "1.00", std::move(done));
        ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }));
        ASSERT_TRUE(waitForQuiet());
        server->setRequestCheck({});
        EXPECT_EQ(lines, QStringList{c.line});
        EXPECT_EQ(replies, 0);
        EXPECT_EQ(server->requestsFor(act).size(), c.firstDropped ? 2u : 1u);
    }
}

// A new tap's first send says it is first (`first=1` beside its key), so the server weighs no keys
// let go against it; a send asked again after no answer, a settle and a paid order's confirm
// (redone until answered) carry their key without it, and a read carries neither.
TEST_F(RequestClient, OnlyANewTapsFirstSendSaysItIsFirst)
{
    UserInfo::SharedUserfo().setUserId("9");
    UserInfo::SharedUserfo().setHasLogin("1");
    const PendingIntent kept{newIntentKey(), "9", "useCard", {{"id", "1"}, {"money", "1.00"}}, "台东步行街火锅储值卡", "1.00"};
    const struct {
        const char *name;
        QString act;
        bool firstDropped; // the first send went out and got no answer: asked again
        std::function<void()> call;
        std::vector<QString> firsts; // each send's `first` ("" when it has none)
        bool settle = false;
    } cases[] = {
        {"a new tap", "useCard", false, [&] { client.fukuanUserTheCardId("1", "1.00", ignored()); }, {"1"}},
        {"a new tap asked again", "useCard", true, [&] { client.fukuanUserTheCardId("1", "1.00", ignored()); }, {"1", ""}},
        {"a new upload asked again", "uploadCard", true,
         [&] { client.sendWithPictures<"uploadCard">({{"id", "9"}, {"title", "t"}}, {{"front", "jpeg"}}, ignored()); },
         {"1", ""}},
        {"a settle asked again", "useCard", true,
         [&] { client.settle(kept, RequestCompletionBlock::acting(owner, {}, {}), true); }, {"", ""}, true},
        {"a paid order's confirm asked again", "recharge", true,
         [&] {
             client.chongzhiForMemberCardWithUserId(
                 "9", "1", "0", "R1", "1.00",
                 RequestCompletionBlock::paying(RequestCompletionBlock::acting(owner, {}, {}), {}).redoUntilAnswered());
         },
         {"", ""}},
        {"a read", "myCardDetail", false, [&] { client.myCardDetailWithCardId("1", ignored()); }, {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearScripts();
        server->clearRequests();
        if (c.firstDropped) {
            Reply dropped = Reply::drop();
            dropped.once = true;
            server->script(c.act, dropped);
        }
        c.call();
        ASSERT_TRUE(server.waitForRequests(c.firsts.size()));
        ASSERT_TRUE(waitForQuiet());
        const auto sent = server->requestsFor(c.act);
        ASSERT_EQ(sent.size(), c.firsts.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].value("first"), c.firsts[i]) << "send " << i;
            EXPECT_EQ(sent[i].values("first").size(), c.firsts[i].isEmpty() ? 0 : 1) << "send " << i;
            EXPECT_EQ(sent[i].value("intent"), sent.front().value("intent")) << "the same key";
        }
        EXPECT_EQ(sent.front().value("settle"), c.settle ? "1" : "");
    }
    for (const PendingIntent &pending : PendingIntents::ofAccount("9"))
        PendingIntents::strike(pending.key);
    UserInfo::SharedUserfo().setHasLogin("0");
}

// With the app's own waits, a tap whose every send meets a gateway's 502 gives its screen back
// within about ten seconds (before, a minute): what is still unknown is asked later, in the
// background.
TEST_F(RequestClient, AnUnansweredTapGivesItsScreenBackWithinAboutTenSeconds)
{
    plat::HttpClient::setAnswerRetryDelays(testing_support::appAnswerRetryDelays());
    server->script("addCollect", Reply::gatewayError(502));
    int ended = 0;
    QElapsedTimer clock;
    clock.start();
    client.favSomeThingWithUserId("9", "1", "0", RequestCompletionBlock::acting(owner, {}, [&] { ++ended; }));
    EXPECT_TRUE(waitUntil([&] { return ended == 1; }, 15000)) << "still waiting after 15 s";
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_GE(server->requestsFor("addCollect").size(), 2u) << "asked again meanwhile";
    ASSERT_TRUE(waitForQuiet());
}

} // namespace
