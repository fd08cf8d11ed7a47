#include "platform/core/ApplicationMain.h"

#include "platform/core/AppFolders.h"
#include "platform/core/HeapPolicy.h"
#include "platform/core/Locale.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QTimer>

#include <sys/stat.h>

namespace plat {

namespace {
LaunchOptions &currentOptions()
{
    static LaunchOptions options;
    return options;
}
std::shared_ptr<ApplicationDelegate> &delegateRef()
{
    static std::shared_ptr<ApplicationDelegate> delegate;
    return delegate;
}
} // namespace

std::shared_ptr<ApplicationDelegate> applicationDelegate() { return delegateRef(); }
void setApplicationDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegateRef() = std::move(delegate); }

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions o;
    o.home = qEnvironmentVariable("QORVANE_HOME");
    o.resources = qEnvironmentVariable("QORVANE_RESOURCES");
    o.server = qEnvironmentVariable("QORVANE_SERVER");
    o.scale = qEnvironmentVariable("QORVANE_SCALE").toDouble();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--home" && hasValue)
            o.home = arguments[++i];
        else if (a == "--resources" && hasValue)
            o.resources = arguments[++i];
        else if (a == "--server" && hasValue)
            o.server = arguments[++i];
        else if (a == "--scale" && hasValue)
            o.scale = arguments[++i].toDouble();
        else if (a == "--open" && hasValue)
            o.urls << arguments[++i];
    }
    return o;
}

const LaunchOptions &LaunchOptions::current() { return currentOptions(); }
void LaunchOptions::setCurrent(const LaunchOptions &options) { currentOptions() = options; }

double LaunchOptions::screenScale()
{
    double scale = current().scale;
    if (!(scale > 0))
        scale = UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("scale")).toDouble();
    if (!(scale > 0) || scale > 8)
        scale = 1.0;
    return scale;
}

bool isOwnURL(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kOwnURLScheme), Qt::CaseInsensitive) == 0;
}

int applicationMain(int argc, char **argv, const std::function<std::shared_ptr<ApplicationDelegate>()> &makeDelegate)
{
    applyHeapPolicy();
    ::umask(077); // whatever the app writes is readable by its owner only
    QApplication app(argc, argv);
    QApplication::setApplicationName("qorvane");
    QApplication::setOrganizationName("qorvane");
    QLocale::setDefault(appLocale());

    const LaunchOptions options = LaunchOptions::parse(app.arguments());
    LaunchOptions::setCurrent(options);
    if (!options.home.isEmpty())
        AppFolders::setRoot(options.home);
    if (!options.resources.isEmpty())
        AppFolders::setResources(options.resources);

    std::shared_ptr<ApplicationDelegate> delegate = makeDelegate();
    setApplicationDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(QVariantMap());
    delegate->didBecomeActive();
    for (const QString &url : options.urls) {
        // As for URLs that arrive later, only the app's own scheme reaches the delegate.
        if (!isOwnURL(QUrl(url)))
            continue;
        QTimer::singleShot(0, &app, [delegate, url] { delegate->openURL(QUrl(url), QString()); });
    }

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [delegate] {
        delegate->willResignActive();
        delegate->willTerminate();
        UserDefaults::standardUserDefaults().synchronize();
    });
    const int code = app.exec();
    setApplicationDelegate(nullptr);
    return code;
}

} // namespace plat
