#pragma once

#include "net/Actions.h"
#include "net/Intents.h"
#include "net/Requests.h"
#include "platform/core/Json.h"
#include "platform/net/QueryBuilder.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {
class HttpClient;
class HttpOperation;
struct HttpRequest;
}

using QueryItems = plat::QueryItems;

// The one client of the application server. Every request method sends one GET of
// "<base>act=<action>&key=value..." with its parameters in a fixed order and hands the parsed
// reply to its completion on the main thread (net/Requests.h): the request belongs to the
// completion's owner, and a failure runs what the completion says it gives back.
// Values are percent-encoded one by one, so a value can never add or change a parameter; an
// absent value is sent as the text "(null)".
class LQHttpClient {
public:
    static LQHttpClient &ShareLQHttpClient();

    // "http://127.0.0.1:8080/mobile.do?" unless the launch options or the setting "server"
    // name another server root.
    QString baseAddress() const;
    // The server root that picture paths and pages are relative to ("http://host:port/").
    QString serverRoot() const;
    // The address of a picture path relative to the server root; empty for an empty path (the
    // view then keeps its placeholder).
    QString pictureURL(const QString &path) const;
    // Tests and the launch point the client at another server root.
    void setServerRoot(const QString &root);

    // The URL of an action with its parameters, as sent.
    QString urlFor(const QString &act, const QueryItems &params = {}) const;

    // Sends a GET of a declared action (net/Actions.h) with the completion of its kind; the
    // completion runs only for an accepted JSON reply. An acting request is sent once on a
    // connection of its own, never again by the network layer, and holds the tap that sent it.
    template <ActionName Act>
    RequestOperation send(const QueryItems &params, CompletionFor<Act> completion)
    {
        return start(QString::fromLatin1(Act.view()), params, std::move(completion), kindOfAction<Act>());
    }
    // Sends a GET of an action named at run time, which only reads: an action the table does not
    // declare as reading (one declared acting, or one not declared at all) is not sent, and its
    // completion fails, as a transfer's would, once the caller has its operation.
    RequestOperation send(const QString &act, const QueryItems &params, ReadingCompletion completion);

    // Sends a multipart POST of an acting action, once (a form's submit): `fields` as text parts,
    // then each picture as a JPEG file part "img.jpg" under its name, in the order given. The
    // completion takes the reply as any other request's.
    using PicturePart = QPair<QString, QByteArray>;
    template <ActionName Act>
    RequestOperation sendWithPictures(const QueryItems &fields, const QList<PicturePart> &pictures,
                                      CompletionFor<Act> completion)
    {
        static_assert(acts(kindOfAction<Act>()), "an upload acts");
        return startUpload(QString::fromLatin1(Act.view()), fields, pictures, std::move(completion));
    }

    plat::HttpClient &http();

    // Account actions.
    RequestOperation loginWithUserName(const QString &userName, const QString &passWord, CompletionFor<"plogin"> completion);
    RequestOperation resigteTheAccountWithPhoneNumber(const QString &phoneNumber, const QString &passWord, CompletionFor<"register"> completion);
    RequestOperation getThePhoneCodeWithPhoneNumber(const QString &phoneNumber, CompletionFor<"userSendRandomCode"> completion);
    RequestOperation changeThePassWordPhone(const QString &phone, const QString &state, const QString &passWord, CompletionFor<"updatePwd"> completion);

    // Card, merchant, points and ledger actions.
    RequestOperation myCardBox(const QString &userId, const QString &title, CompletionFor<"myCards"> completion);
    RequestOperation myCardDetailWithCardId(const QString &cardId, CompletionFor<"myCardDetail"> completion);
    RequestOperation theClientDetailWithClientId(const QString &clientId, CompletionFor<"partnerDetail"> completion);
    RequestOperation theClientCommentListWithClientId(const QString &clientId, const QString &currentPage, const QString &state, CompletionFor<"commentList"> completion);
    RequestOperation upOrDeleteTheCardWithCardId(const QString &cardId, const QString &state, const QString &type, CompletionFor<"myCardTopOrDel"> completion);
    RequestOperation cancleTheUpCardWithCardId(const QString &cardId, const QString &state, const QString &type, CompletionFor<"cancelOperate"> completion);
    RequestOperation theSpecialProductWithCardId(const QString &cardId, const QString &currentPage, CompletionFor<"productList"> completion);
    RequestOperation theProductDetailWithProductId(const QString &productId, CompletionFor<"productDetail"> completion);
    RequestOperation theLawAdviceAndHelpDrivingWithState(const QString &state, const QString &mapx, const QString &mapy, const QString &currentPage, CompletionFor<"moreList"> completion);
    RequestOperation theOrderDannerListWithstate(const QString &state, const QString &currentPage, CompletionFor<"partnerList"> completion);
    RequestOperation theOrderDannerDetailWithId(const QString &id, const QString &state, CompletionFor<"otherDetail"> completion);
    RequestOperation theIntegralLsitWithState(const QString &state, const QString &userId, const QString &currentPage, CompletionFor<"integral"> completion);
    RequestOperation theIntegralDetail(const QString &state, const QString &cId, const QString &userId, const QString &ordernum, CompletionFor<"integralOrder"> completion);
    RequestOperation theBestAppWithCurrentPage(const QString &currentPage, CompletionFor<"applist"> completion);
    RequestOperation theHuTuZhangWithUserId(const QString &userId, const QString &time, const QString &state, CompletionFor<"userBillList"> completion);
    RequestOperation writeTheAccountWithUserId(const QString &userId, const QString &type, const QString &content, const QString &money, const QString &time, CompletionFor<"userBillAdd"> completion);

    // Home, card, activity, order and message actions.
    RequestOperation getTheFirstPageContentWithCityId(const QString &cityId, const QString &mapx, const QString &mapy, CompletionFor<"index"> completion);
    RequestOperation theMemberCardListWithCityId(const QString &cityId, const QString &cId, const QString &state, const QString &currentPage, const QString &mapx, const QString &mapy, const QString &title, const QString &category, const QString &city, const QString &sort, const QString &type, CompletionFor<"cardList"> completion);
    RequestOperation theMemberCardDetailOrActitityDetailWithClientId(const QString &clientId, const QString &state, CompletionFor<"cardORActDetail"> completion);
    RequestOperation signupTodayWithUserId(const QString &userId, CompletionFor<"daysign"> completion);
    RequestOperation theSignUpRecordWithUserId(const QString &userId, CompletionFor<"daysignList"> completion);
    RequestOperation favSomeThingWithUserId(const QString &userId, const QString &sId, const QString &state, CompletionFor<"addCollect"> completion);
    RequestOperation theMoreClassWithAct(CompletionFor<"category"> completion);
    RequestOperation juBaoTheClientWithClientId(const QString &clientId, const QString &reason, const QString &other, CompletionFor<"feedback"> completion);
    // The same report naming the merchant reported, sent as `pid` after the other three.
    RequestOperation juBaoTheClientWithClientId(const QString &clientId, const QString &reason, const QString &other, const QString &pid, CompletionFor<"feedback"> completion);
    RequestOperation gettHeCardWithUserId(const QString &userId, const QString &cardId, const QString &state, const QString &ordernum, CompletionFor<"receiveCard"> completion);
    RequestOperation chongzhiForMemberCardWithUserId(const QString &userId, const QString &cardId, const QString &state, const QString &ordernum, const QString &money, CompletionFor<"recharge"> completion);
    RequestOperation orderDannerWithState(const QString &state, const QString &status, const QString &clientId, const QString &userId, const QString &content, const QString &money, const QString &ordernum, CompletionFor<"otherOrder"> completion);
    RequestOperation takePartIntTheActivitWithState(const QString &state, const QString &status, const QString &actId, const QString &userId, const QString &ordernum, CompletionFor<"actOrder"> completion);
    RequestOperation theMessageWithUserId(const QString &userId, const QString &mId, const QString &state, const QString &currentPage, CompletionFor<"notice"> completion);
    RequestOperation theRecommendCardWithState(const QString &state, const QString &cId, const QString &userId, const QString &mobile, const QString &card, const QString &remark, CompletionFor<"recommend"> completion);
    RequestOperation fukuanUserTheCardId(const QString &cardId, const QString &money, CompletionFor<"useCard"> completion);
    RequestOperation theCategoryCompletion(CompletionFor<"categorys"> completion);
    RequestOperation theSearchClassWithCompletion(CompletionFor<"searchClass"> completion);
    RequestOperation theFirstPageTheMoreClassCompletion(CompletionFor<"cates"> completion);
    RequestOperation theRegionWithCity(const QString &city, CompletionFor<"citysList"> completion);

    // Card box, favourites and order list actions.
    RequestOperation memberCenterCardBox(const QString &userId, const QString &title, const QString &cardClassId, const QString &distance, const QString &mapx, const QString &mapy, CompletionFor<"userCards"> completion);
    RequestOperation memberCenterCardDetailWithCode(const QString &code, const QString &cId, CompletionFor<"pCardDetail"> completion);
    RequestOperation myFavListWithUserId(const QString &userId, const QString &currentPage, CompletionFor<"collectList"> completion);
    RequestOperation myOrderListWithUserId(const QString &userId, const QString &state, const QString &status, const QString &dId, const QString &currentPage, CompletionFor<"orderlist"> completion);

    // Portal actions: the caller names the action.
    RequestOperation getTheFirstPageHeadImageWithAct(const QString &act, ReadingCompletion completion);
    RequestOperation getTheLocalClientCategoryWithAct(const QString &act, ReadingCompletion completion);
    RequestOperation getTHeLookHouseCategoryWithAct(const QString &act, ReadingCompletion completion);
    RequestOperation getTheNewsDetailWithAct(const QString &act, const QString &typeId, ReadingCompletion completion);
    RequestOperation getTheClientDetailWithAct(const QString &act, const QString &clientId, ReadingCompletion completion);
    RequestOperation getTheLocalNewsCategoryWithAct(const QString &act, const QString &typeId, ReadingCompletion completion);
    RequestOperation getTHeLocalClientListWithAct(const QString &act, const QString &categoryId, const QString &currentPage, const QString &rowPage, ReadingCompletion completion);
    RequestOperation getTheLocalNewsListWithAct(const QString &act, const QString &typeId, const QString &currentPage, const QString &rowCountPerPage, ReadingCompletion completion);

    // Settles an intent kept with no answer (net/Intents.h) with `completion`: asks the server for
    // its key's answer (a redone one is sent again as it was). `askAgain`: with no answer, asked
    // again as a tap's request is; else it ends pending at once.
    RequestOperation settle(const PendingIntent &pending, RequestCompletionBlock completion, bool askAgain);

    // The intent `send` would keep, built as its request would be, with nothing sent (its
    // completion dropped): a paid order's confirm, kept on disk from the moment it is paid. None
    // when the send would keep nothing (no account signed in, an action not kept).
    static std::optional<PendingIntent> intentOf(const std::function<void()> &send);

    // Runs after each read answered, a send with no intent's key among them (the server is there
    // again): the app settles pending intents.
    static void setAnsweredHook(std::function<void()> hook);

private:
    struct Sending;
    LQHttpClient();
    ~LQHttpClient();
    RequestOperation start(const QString &act, const QueryItems &params, RequestCompletionBlock completion,
                           RequestKind kind);
    RequestOperation startUpload(const QString &act, const QueryItems &fields, const QList<PicturePart> &pictures,
                                 RequestCompletionBlock completion);
    // A tap on `subject` while an intent of it has no answer: that one is settled first, its answer
    // shown as this tap's; while it is being asked already (a settle under way), nothing is sent
    // and the tap fails saying it is confirming. None when nothing of it is pending (the tap goes on;
    // `completion` is left as it was).
    std::optional<RequestOperation> settleFirst(const QString &account, const QString &subject,
                                                RequestCompletionBlock &completion);
    RequestOperation run(plat::HttpRequest request, RequestCompletionBlock completion, RequestKind kind,
                         bool madeRecord = false, bool settling = false, bool askAgain = true, bool redo = false);
    RequestOperation send(const std::shared_ptr<Sending> &sending);
    void noAnswer(const std::shared_ptr<Sending> &sending);
    void sendAgain(const std::shared_ptr<Sending> &sending);
    QString root_;
    std::unique_ptr<plat::HttpClient> http_;
};
