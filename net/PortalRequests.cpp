// Portal actions: the caller names the action; the replies carry `succeed` "000".
#include "net/LQHttpClient.h"

RequestOperation LQHttpClient::getTheFirstPageHeadImageWithAct(const QString &act, RequestCompletionBlock completion)
{
    return send(act, {}, std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalClientCategoryWithAct(const QString &act, RequestCompletionBlock completion)
{
    return send(act, {}, std::move(completion));
}

RequestOperation LQHttpClient::getTHeLookHouseCategoryWithAct(const QString &act, RequestCompletionBlock completion)
{
    return send(act, {}, std::move(completion));
}

RequestOperation LQHttpClient::getTheNewsDetailWithAct(const QString &act, const QString &typeId,
                                                       RequestCompletionBlock completion)
{
    return send(act, {{"id", typeId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTheClientDetailWithAct(const QString &act, const QString &clientId,
                                                         RequestCompletionBlock completion)
{
    return send(act, {{"id", clientId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalNewsCategoryWithAct(const QString &act, const QString &typeId,
                                                              RequestCompletionBlock completion)
{
    return send(act, {{"id", typeId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTHeLocalClientListWithAct(const QString &act, const QString &categoryId,
                                                            const QString &currentPage, const QString &rowPage,
                                                            RequestCompletionBlock completion)
{
    return send(act, {{"id", categoryId}, {"currentPage", currentPage}, {"rowCountPerPage", rowPage}},
                std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalNewsListWithAct(const QString &act, const QString &typeId,
                                                          const QString &currentPage, const QString &rowCountPerPage,
                                                          RequestCompletionBlock completion)
{
    return send(act, {{"id", typeId}, {"currentPage", currentPage}, {"rowCountPerPage", rowCountPerPage}},
                std::move(completion));
}
