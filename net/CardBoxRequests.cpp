// Card box, favourites and order list actions.
#include "net/LQHttpClient.h"

// The distance is accepted and not sent.
RequestOperation LQHttpClient::memberCenterCardBox(const QString &userId, const QString &title,
                                                   const QString &cardClassId, const QString &,
                                                   const QString &mapx, const QString &mapy,
                                                   CompletionFor<"userCards"> completion)
{
    // The user id goes as "id" and the card class as "classId". The position mapx/mapy is passed
    // through as given.
    return send<"userCards">(
                {{"id", userId}, {"title", title}, {"classId", cardClassId}, {"mapx", mapx}, {"mapy", mapy}},
                std::move(completion));
}

// The card id is accepted and not sent.
RequestOperation LQHttpClient::memberCenterCardDetailWithCode(const QString &code, const QString &,
                                                              CompletionFor<"pCardDetail"> completion)
{
    // The state is always "1"; only the code chooses the card.
    return send<"pCardDetail">( {{"code", code}, {"state", "1"}}, std::move(completion));
}

RequestOperation LQHttpClient::myFavListWithUserId(const QString &userId, const QString &currentPage,
                                                   CompletionFor<"collectList"> completion)
{
    // Pages of 15 rows. currentPage is sent as given, such as "1".
    return send<"collectList">( {{"id", userId}, {"currentPage", currentPage}, {"rowCountPerPage", "15"}},
                std::move(completion));
}

// The dId is accepted and not sent.
RequestOperation LQHttpClient::myOrderListWithUserId(const QString &userId, const QString &state,
                                                     const QString &status, const QString &,
                                                     const QString &currentPage, CompletionFor<"orderlist"> completion)
{
    // Both state and status are sent alongside the paging, 15 rows per page.
    return send<"orderlist">(
                {{"id", userId}, {"state", state}, {"status", status}, {"currentPage", currentPage},
                 {"rowCountPerPage", "15"}},
                std::move(completion));
}
