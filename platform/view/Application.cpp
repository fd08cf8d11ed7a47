/*
 * Holds the one application object. canOpenURL() sorts URLs by lowercase scheme: web and app-store
 * URLs need a host, tel and sms need a number matching the pattern, and the app's own scheme
 * passes. openURL() sends the app's own scheme back to the delegate on the next main-loop turn.
 * External URLs go to the test opener when one is set, are refused on the offscreen platform, and
 * otherwise go to the desktop. The notification token is random and delivered asynchronously.
 */
#include "platform/view/Application.h"

#include "platform/core/Dispatch.h"
#include "platform/view/Window.h"
#include "platform/core/StringConstant.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace plat {

namespace {
constexpr plat::StringConstant kOwnScheme = u"qorvane";

bool isPhoneScheme(const QString &scheme) { return scheme == "tel" || scheme == "sms"; }

bool validNumber(const QUrl &url)
{
    // One to 32 characters of digits, "+", "*", "#", "-" or spaces.
    static const QRegularExpression pattern(QStringLiteral("^[0-9+*#\\- ]{1,32}$"));
    QString number = url.path(QUrl::FullyDecoded);
    // A leading "//" in the path is dropped, so the number is matched without it.
    if (number.startsWith("//"))
        number = number.mid(2);
    return pattern.match(number).hasMatch();
}
} // namespace

Application &Application::sharedApplication()
{
    static Application application;
    return application;
}

bool Application::canOpenURL(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    // An invalid URL is refused whatever its scheme.
    if (!url.isValid())
        return false;
    if (scheme == "http" || scheme == "https" || scheme == "itms-apps")
        return !url.host().isEmpty();
    if (isPhoneScheme(scheme))
        return validNumber(url);
    return scheme == kOwnScheme;
}

bool Application::openURL(const QUrl &url)
{
    if (!canOpenURL(url)) {
        qWarning("cannot open URL \"%s\"", qUtf8Printable(url.toString()));
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == kOwnScheme) {
        auto delegate = applicationDelegate();
        // Without a delegate the own scheme fails here even though canOpenURL() accepted it.
        if (!delegate)
            return false;
        dispatchMain([delegate, url] { delegate->openURL(url, kOwnScheme); });
        return true;
    }
    // A set opener is used even in headless runs, so tests can record URLs there.
    if (opener_)
        return opener_(url);
    if (QGuiApplication::platformName() == "offscreen") {
        qWarning("headless run: not opening \"%s\"", qUtf8Printable(url.toString()));
        return false;
    }
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened && isPhoneScheme(scheme))
        qWarning("this desktop has no handler for %s: links; \"%s\" was not opened", qUtf8Printable(scheme),
                 qUtf8Printable(url.toString()));
    return opened;
}

void Application::registerForRemoteNotifications()
{
    registered_ = true;
    dispatchMain([] {
        QByteArray token(32, '\0');
        // Eight 32-bit words fill exactly the 32 bytes.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(token.data()), 8);
        // The delegate is looked up when the block runs, not when registration was asked for.
        if (auto delegate = applicationDelegate())
            delegate->didRegisterForRemoteNotifications(token);
    });
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::allWindows(); }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

} // namespace plat
