#pragma once

#include "net/Requests.h"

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
struct ActionDeclaration {
    std::string_view act;
    RequestKind kind;
};

inline constexpr ActionDeclaration kActions[] = {
    // Account.
    {"plogin", RequestKind::Acting},
    {"register", RequestKind::Acting},
    {"userSendRandomCode", RequestKind::Acting},
    {"updatePwd", RequestKind::Acting},
    {"updateUserInfo", RequestKind::Acting},
    // Cards, merchants, points and the ledger.
    {"myCards", RequestKind::Reading},
    {"myCardDetail", RequestKind::Reading},
    {"partnerDetail", RequestKind::Reading},
    {"commentList", RequestKind::Reading},
    {"myCardTopOrDel", RequestKind::Acting},
    {"cancelOperate", RequestKind::Acting},
    {"productList", RequestKind::Reading},
    {"productDetail", RequestKind::Reading},
    {"moreList", RequestKind::Reading},
    {"partnerList", RequestKind::Reading},
    {"otherDetail", RequestKind::Reading},
    {"integral", RequestKind::Reading},
    {"integralOrder", RequestKind::Paying},
    {"applist", RequestKind::Reading},
    {"userBillList", RequestKind::Reading},
    {"userBillAdd", RequestKind::Acting},
    {"uploadCard", RequestKind::Acting},
    {"addComment", RequestKind::Acting},
    // Home, cards, activities, orders and messages.
    {"index", RequestKind::Reading},
    {"cardList", RequestKind::Reading},
    {"cardORActList", RequestKind::Reading},
    {"cardORActDetail", RequestKind::Reading},
    {"daysign", RequestKind::Paying},
    {"daysignList", RequestKind::Reading},
    {"addCollect", RequestKind::Acting},
    {"category", RequestKind::Reading},
    {"feedback", RequestKind::Acting},
    {"receiveCard", RequestKind::Paying},
    {"recharge", RequestKind::Paying},
    {"otherOrder", RequestKind::Paying},
    {"actOrder", RequestKind::Paying},
    {"notice", RequestKind::Reading},
    {"recommend", RequestKind::Acting},
    {"useCard", RequestKind::Paying},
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

// The declared kind of an action named at run time (a null name is the action "(null)"); none for
// an action not in the table.
std::optional<RequestKind> kindOfAction(QStringView act);
