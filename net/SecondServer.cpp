/*
 * Builds addresses on the second server, whose root comes from the "secondServer" setting and
 * falls back to the application server's root.
 */
#include "net/SecondServer.h"

#include "net/LQHttpClient.h"
#include "platform/core/UserDefaults.h"

namespace SecondServer {

QString secondServerRoot()
{
    QString root = plat::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("secondServer"));
    if (root.isEmpty())
        return LQHttpClient::ShareLQHttpClient().serverRoot();
    if (!root.endsWith('/'))
        root += '/';
    return root;
}

QString buyNeedToknowPageURL()
{
    return secondServerRoot()
           + QStringLiteral("mobile.do?act=buyNeedToknow&id=ff80808146dae1880146db631180002e&type=1&state=1");
}

} // namespace SecondServer
