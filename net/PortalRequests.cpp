// Portal actions: the caller names the action; the replies carry `succeed` "000".
#include "net/LQHttpClient.h"

RequestOperation LQHttpClient::getTheFirstPageHeadImageWithAct(const QString &act, ReadingCompletion completion)
{
    return send(act, {}, std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalClientCategoryWithAct(const QString &act, ReadingCompletion completion)
{
    return send(act, {}, std::move(completion));
}

// The same plain send as the head image request. Only the action name the caller passes decides
// the reply.
RequestOperation LQHttpClient::getTHeLookHouseCategoryWithAct(const QString &act, ReadingCompletion completion)
{
    return send(act, {}, std::move(completion));
}

// typeId goes out under the key "id", giving "<base>act=<act>&id=<typeId>".
RequestOperation LQHttpClient::getTheNewsDetailWithAct(const QString &act, const QString &typeId,
                                                       ReadingCompletion completion)
{
    return send(act, {{"id", typeId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTheClientDetailWithAct(const QString &act, const QString &clientId,
                                                         ReadingCompletion completion)
{
    // A null clientId is still sent, as the text "(null)", rather than leaving "id" out.
    return send(act, {{"id", clientId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalNewsCategoryWithAct(const QString &act, const QString &typeId,
                                                              ReadingCompletion completion)
{
    return send(act, {{"id", typeId}}, std::move(completion));
}

RequestOperation LQHttpClient::getTHeLocalClientListWithAct(const QString &act, const QString &categoryId,
                                                            const QString &currentPage, const QString &rowPage,
                                                            ReadingCompletion completion)
{
    // rowPage is sent under the name rowCountPerPage. For example, categoryId "7", page "1" and
    // rowPage "20" give "act=<act>&id=7&currentPage=1&rowCountPerPage=20".
    return send(act, {{"id", categoryId}, {"currentPage", currentPage}, {"rowCountPerPage", rowPage}},
                std::move(completion));
}

RequestOperation LQHttpClient::getTheLocalNewsListWithAct(const QString &act, const QString &typeId,
                                                          const QString &currentPage, const QString &rowCountPerPage,
                                                          ReadingCompletion completion)
{
    // Each value is percent-encoded alone, so a page such as "1&x=2" stays one value.
    return send(act, {{"id", typeId}, {"currentPage", currentPage}, {"rowCountPerPage", rowCountPerPage}},
                std::move(completion));
}
