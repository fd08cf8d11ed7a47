#pragma once
// Shared steps of the reservation screen tests: the launched app with the seed account signed
// in (tests/support/AppTesting.h), the home tab's stack, and what the server holds of orders.

#include "platform/core/NotificationCenter.h"
#include "tests/support/AppTesting.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace reservation_testing {

using namespace testing_support;

class ReservationScreens : public SignedInApp {
protected:
    std::shared_ptr<plat::NavigationController> nav() const { return tabNav(0); }
    template <class T>
    std::shared_ptr<T> push(const std::shared_ptr<T> &screen)
    {
        // As an opener would push it: the tab bar hidden.
        screen->setHidesBottomBarWhenPushed(true);
        nav()->pushViewController(screen, true);
        finishAnimations();
        return screen;
    }
    template <class T>
    std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav()->topViewController());
    }
    // The decoded values of the last request of an action.
    QString lastValue(const QString &act, const QString &key)
    {
        const auto all = requestsFor(act);
        return all.empty() ? QString() : all.back().value(key);
    }
    // The paid flag of an order on the server.
    bool paidOnServer(const QString &ordernum)
    {
        const QJsonObject list = client.act("orderlist", {{"id", userId}, {"state", "0"}, {"status", "0"},
                                                          {"currentPage", "1"}, {"rowCountPerPage", "100"}});
        for (const QJsonValue &v : list.value("dataList").toArray())
            if (v.toObject().value("ordernum").toString() == ordernum)
                return true;
        return false;
    }
};

} // namespace reservation_testing
