#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace plat {

// What the application loop tells the app about its life.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(const QVariantMap &options) = 0;
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    // An incoming URL of the app's own scheme.
    virtual bool openURL(const QUrl &url, const QString &sourceApplication)
    {
        (void)url;
        (void)sourceApplication;
        return false;
    }
    virtual void didRegisterForRemoteNotifications(const QByteArray &deviceToken) { (void)deviceToken; }
    virtual void didFailToRegisterForRemoteNotifications(const QString &error) { (void)error; }
};

// The app's own URL scheme: the only one whose URLs reach the delegate's openURL.
inline constexpr const char *kOwnURLScheme = "qorvane";
bool isOwnURL(const QUrl &url);

// Command-line options every run understands:
//   --home DIR       the app's root folder (also QORVANE_HOME)
//   --resources DIR  the resources folder (also QORVANE_RESOURCES)
//   --server URL     the application server (also QORVANE_SERVER)
//   --scale N        desktop scale of the phone screen (also QORVANE_SCALE)
//   --open URL       an incoming URL handed to the delegate once launched
struct LaunchOptions {
    QString home;
    QString resources;
    QString server;
    double scale = 0; // 0: the setting or the default
    QStringList urls;

    static LaunchOptions parse(const QStringList &arguments);
    static const LaunchOptions &current();
    // Desktop pixels per point: the option, else the "scale" setting, else 1 (at most 8).
    static double screenScale();
    static void setCurrent(const LaunchOptions &options);
};

// The application's delegate, set by applicationMain (and by tests); plat::Application reads it.
std::shared_ptr<ApplicationDelegate> applicationDelegate();
void setApplicationDelegate(std::shared_ptr<ApplicationDelegate> delegate);

// Starts Qt, applies the options, makes the delegate, runs the launch, turns the main loop and
// tells the delegate of termination. Returns the exit code.
int applicationMain(int argc, char **argv, const std::function<std::shared_ptr<ApplicationDelegate>()> &makeDelegate);

} // namespace plat
