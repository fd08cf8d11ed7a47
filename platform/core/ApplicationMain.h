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

// The command-line options (`qorvane --help` lists them, from the table in ApplicationMain.cpp):
// --home, --resources, --server, --scale, --open (repeatable) and --help. The environment
// variables named there give the values an option leaves out.
struct LaunchOptions {
    QString home;
    QString resources;
    QString server;
    double scale = 0; // 0: the setting or the default
    QStringList urls;
    bool help = false;
    QString error; // an unknown option or a bad value: the line that says so

    // `arguments` as main() has them, the program first.
    static LaunchOptions parse(const QStringList &arguments);
    // What --help prints.
    static QString usage();
    static const LaunchOptions &current();
    // Desktop pixels per point: the option, else the "scale" setting, else 1 (at most 8).
    static double screenScale();
    static void setCurrent(const LaunchOptions &options);
};

// The application's delegate, set by applicationMain (and by tests); plat::Application reads it.
std::shared_ptr<ApplicationDelegate> applicationDelegate();
void setApplicationDelegate(std::shared_ptr<ApplicationDelegate> delegate);

// Reads the options, then starts Qt, makes the delegate, runs the launch, turns the main loop and
// tells the delegate of termination. Returns the exit code: --help prints the options and returns
// 0, and a bad command line says what is wrong and returns 2, both before Qt starts (no display
// needed).
int applicationMain(int argc, char **argv, const std::function<std::shared_ptr<ApplicationDelegate>()> &makeDelegate);

} // namespace plat
