// Card, merchant, points and ledger actions.
#include "net/LQHttpClient.h"

#include "store/UserInfo.h"

RequestOperation LQHttpClient::myCardBox(const QString &userId, const QString &title, CompletionFor<"myCards"> completion)
{
    // The title narrows the user's cards.
    return send<"myCards">( {{"id", userId}, {"title", title}}, std::move(completion));
}

RequestOperation LQHttpClient::myCardDetailWithCardId(const QString &cardId, CompletionFor<"myCardDetail"> completion)
{
    // The card id is sent as "id".
    return send<"myCardDetail">( {{"id", cardId}}, std::move(completion));
}

RequestOperation LQHttpClient::theClientDetailWithClientId(const QString &clientId, CompletionFor<"partnerDetail"> completion)
{
    // The merchant id is sent as "id".
    return send<"partnerDetail">( {{"id", clientId}}, std::move(completion));
}

RequestOperation LQHttpClient::theClientCommentListWithClientId(const QString &clientId, const QString &currentPage,
                                                                const QString &state, CompletionFor<"commentList"> completion)
{
    // Pages of 15 comments. The state is passed through to the server unchanged.
    return send<"commentList">(
                {{"id", clientId}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}, {"state", state}},
                std::move(completion));
}

RequestOperation LQHttpClient::upOrDeleteTheCardWithCardId(const QString &cardId, const QString &state,
                                                           const QString &type, CompletionFor<"myCardTopOrDel"> completion)
{
    // The action's subject is "id,state", so a pending intent on the same card and state is
    // settled before a new one is sent. The type is sent but does not name the subject.
    return send<"myCardTopOrDel">( {{"id", cardId}, {"state", state}, {"type", type}}, std::move(completion));
}

RequestOperation LQHttpClient::cancleTheUpCardWithCardId(const QString &cardId, const QString &state,
                                                         const QString &type, CompletionFor<"cancelOperate"> completion)
{
    // Kept the same way as myCardTopOrDel: by card id and state, with the type left out of the
    // subject.
    return send<"cancelOperate">( {{"id", cardId}, {"state", state}, {"type", type}}, std::move(completion));
}

RequestOperation LQHttpClient::theSpecialProductWithCardId(const QString &cardId, const QString &currentPage,
                                                           CompletionFor<"productList"> completion)
{
    // Pages of 10 rows, the page size of the special product list.
    return send<"productList">( {{"id", cardId}, {"currentPage", currentPage}, {"rowCountPerPage", "10"}},
                std::move(completion));
}

RequestOperation LQHttpClient::theProductDetailWithProductId(const QString &productId, CompletionFor<"productDetail"> completion)
{
    // One product, chosen by its id.
    return send<"productDetail">( {{"id", productId}}, std::move(completion));
}

// Takes the state first; the server reads it after the position.
RequestOperation LQHttpClient::theLawAdviceAndHelpDrivingWithState(const QString &state, const QString &mapx,
                                                                   const QString &mapy, const QString &currentPage,
                                                                   CompletionFor<"moreList"> completion)
{
    // Pages of 15 rows near the given position.
    return send<"moreList">(
                {{"mapx", mapx}, {"mapy", mapy}, {"state", state}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}},
                std::move(completion));
}

RequestOperation LQHttpClient::theOrderDannerListWithstate(const QString &state, const QString &currentPage,
                                                           CompletionFor<"partnerList"> completion)
{
    // Pages of 15 rows of the list the state chooses.
    return send<"partnerList">( {{"state", state}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}},
                std::move(completion));
}

RequestOperation LQHttpClient::theOrderDannerDetailWithId(const QString &id, const QString &state,
                                                          CompletionFor<"otherDetail"> completion)
{
    // The state picks which kind of detail is read for the id.
    return send<"otherDetail">( {{"id", id}, {"state", state}}, std::move(completion));
}

RequestOperation LQHttpClient::theIntegralLsitWithState(const QString &state, const QString &userId,
                                                        const QString &currentPage, CompletionFor<"integral"> completion)
{
    // Pages of 15 rows for the user, of the list the state chooses.
    return send<"integral">( {{"state", state}, {"id", userId}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}},
                std::move(completion));
}

// The order number is accepted and not sent.
RequestOperation LQHttpClient::theIntegralDetail(const QString &state, const QString &cId, const QString &userId,
                                                 const QString &, CompletionFor<"integralOrder"> completion)
{
    // A paying action whose subject is "state,id". The user id is sent but is not part of the
    // subject, and a later settle that finds it done says "兑换成功".
    return send<"integralOrder">( {{"state", state}, {"id", cId}, {"uid", userId}}, std::move(completion));
}

RequestOperation LQHttpClient::theBestAppWithCurrentPage(const QString &currentPage, CompletionFor<"applist"> completion)
{
    // Pages of 15 rows, with no user sent.
    return send<"applist">( {{"currentPage", currentPage}, {"rowCountPerPage", "15"}}, std::move(completion));
}

// The user id argument is accepted and not used: the month is always the signed-in user's.
RequestOperation LQHttpClient::theHuTuZhangWithUserId(const QString &, const QString &time, const QString &state,
                                                      CompletionFor<"userBillList"> completion)
{
    // 1000 rows from page 1, so the month arrives in one page. The time is sent as given.
    return send<"userBillList">(
                {{"id", UserInfo::SharedUserfo().userId()}, {"time", time}, {"state", state},
                 {"rowCountPerPage", "1000"}, {"currentPage", "1"}},
                std::move(completion));
}

RequestOperation LQHttpClient::writeTheAccountWithUserId(const QString &userId, const QString &type,
                                                         const QString &content, const QString &money,
                                                         const QString &time, CompletionFor<"userBillAdd"> completion)
{
    // The type argument is sent as "state". userBillAdd names no subject, so a pending intent is
    // held on the action as a whole.
    return send<"userBillAdd">(
                {{"id", userId}, {"content", content}, {"money", money}, {"time", time}, {"state", type}},
                std::move(completion));
}
