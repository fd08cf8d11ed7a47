// Home, card, activity, order and message actions.
#include "net/LQHttpClient.h"

#include "store/UserInfo.h"

RequestOperation LQHttpClient::getTheFirstPageContentWithCityId(const QString &cityId, const QString &mapx,
                                                                const QString &mapy, CompletionFor<"index"> completion)
{
    // The "id" sent here is the shared user's userId(), read at call time rather than passed in.
    // The template argument names the action, which matches the completion's CompletionFor tag.
    return send<"index">(
                {{"cityId", cityId}, {"mapx", mapx}, {"mapy", mapy}, {"id", UserInfo::SharedUserfo().userId()}},
                std::move(completion));
}

// "NearByList" asks `cardList` with the city under "city"; the other types ask `cardORActList`
// with it under "cityId".
RequestOperation LQHttpClient::theMemberCardListWithCityId(const QString &cityId, const QString &cId,
                                                           const QString &state, const QString &currentPage,
                                                           const QString &mapx, const QString &mapy,
                                                           const QString &title, const QString &category,
                                                           const QString &city, const QString &sort,
                                                           const QString &type, CompletionFor<"cardList"> completion)
{
    // Only the exact text "NearByList" selects the nearby branch; any other type, including an
    // empty one, goes to cardORActList.
    const bool nearby = type == "NearByList";
    // Both branches send the same items in this order, with a fixed page size of 20 rows. Only the
    // key that carries cityId differs, as the comment above the method states.
    QueryItems params = {{nearby ? "city" : "cityId", cityId},
                 {"state", state},
                 {"currentPage", currentPage},
                 {"mapx", mapx},
                 {"mapy", mapy},
                 {"id", cId},
                 {"title", title},
                 {"category", category},
                 {"city", city},
                 {"sort", sort},
                 {"rowCountPerPage", "20"}};
    // The one completion, typed for "cardList", is handed to whichever action is chosen. Both
    // sends take it by move, and only one of them runs.
    return nearby ? send<"cardList">(params, std::move(completion))
                  : send<"cardORActList">(params, std::move(completion));
}

RequestOperation LQHttpClient::theMemberCardDetailOrActitityDetailWithClientId(const QString &clientId,
                                                                               const QString &state,
                                                                               CompletionFor<"cardORActDetail"> completion)
{
    // The clientId goes out as "id". The state is passed through unchanged for the server to read.
    return send<"cardORActDetail">( {{"id", clientId}, {"state", state}}, std::move(completion));
}

RequestOperation LQHttpClient::signupTodayWithUserId(const QString &userId, CompletionFor<"daysign"> completion)
{
    // This call takes no parameter other than the user, which is sent as "id".
    return send<"daysign">( {{"id", userId}}, std::move(completion));
}

RequestOperation LQHttpClient::theSignUpRecordWithUserId(const QString &userId, CompletionFor<"daysignList"> completion)
{
    // This uses the same single "id" item as the daily sign-in, under a different action.
    return send<"daysignList">( {{"id", userId}}, std::move(completion));
}

// Takes the user first; the server reads the item first.
RequestOperation LQHttpClient::favSomeThingWithUserId(const QString &userId, const QString &sId, const QString &state,
                                                      CompletionFor<"addCollect"> completion)
{
    // The item is sent as "id" and the user as "uid", the reverse of the argument order.
    return send<"addCollect">( {{"id", sId}, {"uid", userId}, {"state", state}}, std::move(completion));
}

RequestOperation LQHttpClient::theMoreClassWithAct(CompletionFor<"category"> completion)
{
    // No query items are given, so the request carries only the action and whatever the send path
    // adds.
    return send<"category">( {}, std::move(completion));
}

RequestOperation LQHttpClient::juBaoTheClientWithClientId(const QString &clientId, const QString &reason,
                                                          const QString &other, CompletionFor<"feedback"> completion)
{
    // This overload sends three items. The one below adds "pid" as a fourth, under the same
    // "feedback" action.
    return send<"feedback">( {{"id", clientId}, {"reason", reason}, {"other", other}}, std::move(completion));
}

RequestOperation LQHttpClient::juBaoTheClientWithClientId(const QString &clientId, const QString &reason,
                                                          const QString &other, const QString &pid,
                                                          CompletionFor<"feedback"> completion)
{
    return send<"feedback">( {{"id", clientId}, {"reason", reason}, {"other", other}, {"pid", pid}},
                std::move(completion));
}

RequestOperation LQHttpClient::gettHeCardWithUserId(const QString &userId, const QString &cardId, const QString &state,
                                                    const QString &ordernum, CompletionFor<"receiveCard"> completion)
{
    // The user is sent as "id" and the card as "tid". In recharge, by contrast, the card is "id"
    // and the user is "uid".
    return send<"receiveCard">( {{"id", userId}, {"tid", cardId}, {"state", state}, {"ordernum", ordernum}},
                std::move(completion));
}

// Takes the user first; the server reads the card first.
RequestOperation LQHttpClient::chongzhiForMemberCardWithUserId(const QString &userId, const QString &cardId,
                                                               const QString &state, const QString &ordernum,
                                                               const QString &money, CompletionFor<"recharge"> completion)
{
    // In Intents.cpp, if this action is declared paying, a pending intent takes its amount from
    // "money" and pads it to two decimals. For example, "10.5" becomes "10.50". A value the
    // pattern rejects leaves the amount empty.
    return send<"recharge">(
                {{"id", cardId}, {"uid", userId}, {"state", state}, {"ordernum", ordernum}, {"money", money}},
                std::move(completion));
}

RequestOperation LQHttpClient::orderDannerWithState(const QString &state, const QString &status,
                                                    const QString &clientId, const QString &userId,
                                                    const QString &content, const QString &money,
                                                    const QString &ordernum, CompletionFor<"otherOrder"> completion)
{
    // In Intents.cpp, if this action is declared kept by its order, sendable() refuses an intent
    // whose "ordernum" is blank after trimming, so such an intent is never written down.
    return send<"otherOrder">(
                {{"state", state}, {"status", status}, {"id", clientId}, {"uid", userId}, {"content", content},
                 {"money", money}, {"ordernum", ordernum}},
                std::move(completion));
}

RequestOperation LQHttpClient::takePartIntTheActivitWithState(const QString &state, const QString &status,
                                                              const QString &actId, const QString &userId,
                                                              const QString &ordernum, CompletionFor<"actOrder"> completion)
{
    // The activity goes out as "id" and the user as "uid". The state, status and ordernum are
    // passed through unchanged.
    return send<"actOrder">(
                {{"state", state}, {"status", status}, {"id", actId}, {"uid", userId}, {"ordernum", ordernum}},
                std::move(completion));
}

RequestOperation LQHttpClient::theMessageWithUserId(const QString &userId, const QString &mId, const QString &state,
                                                    const QString &currentPage, CompletionFor<"notice"> completion)
{
    // Pages here hold 15 rows, unlike the 20 of the card list. The user is sent as "uid" and the
    // message as "id".
    return send<"notice">(
                {{"uid", userId}, {"id", mId}, {"state", state}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}},
                std::move(completion));
}

RequestOperation LQHttpClient::theRecommendCardWithState(const QString &state, const QString &cId,
                                                         const QString &userId, const QString &mobile,
                                                         const QString &card, const QString &remark,
                                                         CompletionFor<"recommend"> completion)
{
    // All six values go out as given, including the possibly empty remark. Nothing here checks the
    // mobile or card text.
    return send<"recommend">(
                {{"state", state}, {"id", cId}, {"uid", userId}, {"mobile", mobile}, {"card", card}, {"remark", remark}},
                std::move(completion));
}

RequestOperation LQHttpClient::fukuanUserTheCardId(const QString &cardId, const QString &money,
                                                   CompletionFor<"useCard"> completion)
{
    // The money is sent as the caller formatted it. No rounding or validation happens here.
    return send<"useCard">( {{"id", cardId}, {"money", money}}, std::move(completion));
}

RequestOperation LQHttpClient::theCategoryCompletion(CompletionFor<"categorys"> completion)
{
    // The city comes from the shared user's selectCity() at call time, so results follow the
    // user's current selection.
    return send<"categorys">( {{"city", UserInfo::SharedUserfo().selectCity()}}, std::move(completion));
}

RequestOperation LQHttpClient::theSearchClassWithCompletion(CompletionFor<"searchClass"> completion)
{
    // There are no parameters; the completion alone decides what is done with the reply.
    return send<"searchClass">( {}, std::move(completion));
}

RequestOperation LQHttpClient::theFirstPageTheMoreClassCompletion(CompletionFor<"cates"> completion)
{
    // There are no parameters, as with the search-class request above.
    return send<"cates">( {}, std::move(completion));
}

RequestOperation LQHttpClient::theRegionWithCity(const QString &city, CompletionFor<"citysList"> completion)
{
    // The city is sent under "city", the same key the category request fills from the user's
    // selection.
    return send<"citysList">( {{"city", city}}, std::move(completion));
}
