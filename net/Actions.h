#pragma once

#include "net/Requests.h"
#include "platform/net/QueryBuilder.h"

#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

// Every action the app sends to the application server, with its kind. This table is the one
// place that says whether an action reads, acts or pays: a request method of LQHttpClient takes
// `CompletionFor<"act">`, the completion of its action's kind, so a completion of another kind
// does not compile. An action that creates, submits, deletes, pins, favourites, signs in or
// uploads acts; one that moves money or points pays (it acts, and says what its unknown end reads
// again), even where one of its states only reads or only makes an order (`integralOrder` reads
// an item's detail and redeems it).
//
// An acting action also says how an intent of it with no answer is kept (net/Intents.h): what names
// its subject (the parameters, comma-separated, that name the card or item a tap acts on; empty:
// the action as a whole), a pending intent on which is settled before a new one is sent; and the
// line said when a later settle finds it done (alternatives split by "|" are chosen by the value,
// 0 for the first, of the parameter `doneBy` names). `Order` actions are kept by their order
// (ui/PaidOrder.h): only a confirm, which names its order (`ordernum`), is kept, and redone;
// `Unkept` ones (before any account is signed in) are only asked again while their screen waits.
enum class Kept { Settle, Order, Unkept };

struct ActionDeclaration {
    std::string_view act;
    RequestKind kind;
    std::string_view subject = {};
    std::string_view doneText = {};
    Kept kept = Kept::Settle;
    std::string_view doneBy = {};
};

inline constexpr ActionDeclaration kActions[] = {
    // Account.
    {"plogin", RequestKind::Acting, {}, {}, Kept::Unkept},
    {"register", RequestKind::Acting, {}, {}, Kept::Unkept},
    {"userSendRandomCode", RequestKind::Acting, {}, {}, Kept::Unkept},
    {"updatePwd", RequestKind::Acting, {}, {}, Kept::Unkept},
    {"updateUserInfo", RequestKind::Acting, {}, "更新成功"},
    // Cards, merchants, points and the ledger.
    {"myCards", RequestKind::Reading},
    {"myCardDetail", RequestKind::Reading},
    {"partnerDetail", RequestKind::Reading},
    {"commentList", RequestKind::Reading},
    {"myCardTopOrDel", RequestKind::Acting, "id,state", "操作成功"},
    {"cancelOperate", RequestKind::Acting, "id,state", "操作成功"},
    {"productList", RequestKind::Reading},
    {"productDetail", RequestKind::Reading},
    {"moreList", RequestKind::Reading},
    {"partnerList", RequestKind::Reading},
    {"otherDetail", RequestKind::Reading},
    {"integral", RequestKind::Reading},
    {"integralOrder", RequestKind::Paying, "state,id", "兑换成功"},
    {"applist", RequestKind::Reading},
    {"userBillList", RequestKind::Reading},
    {"userBillAdd", RequestKind::Acting, {}, "记录成功"},
    {"uploadCard", RequestKind::Acting, {}, "上传成功"},
    {"addComment", RequestKind::Acting, "id", "评论成功"},
    // Home, cards, activities, orders and messages.
    {"index", RequestKind::Reading},
    {"cardList", RequestKind::Reading},
    {"cardORActList", RequestKind::Reading},
    {"cardORActDetail", RequestKind::Reading},
    {"daysign", RequestKind::Paying, "id", "签到成功"},
    {"daysignList", RequestKind::Reading},
    {"addCollect", RequestKind::Acting, "id", "操作成功"},
    {"category", RequestKind::Reading},
    {"feedback", RequestKind::Acting, "id", "举报成功"},
    {"receiveCard", RequestKind::Paying, "tid", "领取成功", Kept::Order},
    {"recharge", RequestKind::Paying, "id", "充值成功", Kept::Order},
    {"otherOrder", RequestKind::Paying, "id", "订餐成功|订座成功", Kept::Order, "status"},
    {"actOrder", RequestKind::Paying, "id", "订金账单生成成功！|全款账单生成成功", Kept::Order, "status"},
    {"notice", RequestKind::Reading},
    {"recommend", RequestKind::Acting, {}, "推荐成功"},
    {"useCard", RequestKind::Paying, "id", "支付成功"},
    {"categorys", RequestKind::Reading},
    {"searchClass", RequestKind::Reading},
    {"cates", RequestKind::Reading},
    {"citysList", RequestKind::Reading},
    // The card box, favourites and order lists.
    {"userCards", RequestKind::Reading},
    {"pCardDetail", RequestKind::Reading},
    {"collectList", RequestKind::Reading},
    {"orderlist", RequestKind::Reading},
    // The portal screens, which name their action at run time. The college and notice lists name
    // none, which goes out as "(null)".
    {"initProgram", RequestKind::Reading},
    {"preTeam", RequestKind::Reading},
    {"preHouse", RequestKind::Reading},
    {"preEmploy", RequestKind::Reading},
    {"preNews", RequestKind::Reading},
    {"preBeauty", RequestKind::Reading},
    {"(null)", RequestKind::Reading},
    {"news", RequestKind::Reading},
    {"newsDetails", RequestKind::Reading},
    {"partner", RequestKind::Reading},
    {"partnerDetails", RequestKind::Reading},
    {"mobile_prePreferential", RequestKind::Reading},
};

// An action's name as a template argument: `CompletionFor<"plogin">`.
template <std::size_t N>
struct ActionName {
    char text[N]{};
    consteval ActionName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <ActionName Name>
consteval RequestKind kindOfAction()
{
    for (const ActionDeclaration &declared : kActions)
        if (declared.act == Name.view())
            return declared.kind;
    throw "the action is not declared in net/Actions.h";
}

// The completion an action takes.
template <ActionName Name>
using CompletionFor = Completion<kindOfAction<Name>()>;

// The declaration of an action named at run time (a null name is the action "(null)"); none for an
// action not in the table.
const ActionDeclaration *declarationOf(QStringView act);

// The subject a tap acts on: the action and the values of the parameters its declaration names.
QString subjectOf(const ActionDeclaration &declared, const QString &act, const plat::QueryItems &params);
// The line an action says when a kept intent of it is found done: its done text, or the
// alternative its `doneBy` parameter chooses; empty when it has none.
QString doneTextOf(const ActionDeclaration &declared, const plat::QueryItems &params);

// The declared kind of an action named at run time (a null name is the action "(null)"); none for
// an action not in the table.
std::optional<RequestKind> kindOfAction(QStringView act);
