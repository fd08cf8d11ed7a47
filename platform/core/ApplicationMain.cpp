/*
 * Starts the app. LaunchOptions::parse reads the environment and then the arguments into one
 * LaunchOptions, and applicationMain acts on it in order: help and errors exit before Qt exists,
 * then folders and the runtime folder are set up, then Qt, the locale and the delegate. The parsed
 * options and the delegate are kept in function-local statics. screenScale reads them later
 * through current(), and plat::Application reads the delegate through applicationDelegate(), from
 * launch until the loop ends.
 */
#include "platform/core/ApplicationMain.h"

#include "platform/core/AppFolders.h"
#include "platform/core/HeapPolicy.h"
#include "platform/core/Locale.h"
#include "platform/core/RuntimeFolder.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

namespace {
struct Option {
    const char *name;
    const char *value; // what follows the option
    const char *text;
};
// Every option the app reads; --help prints this table.
constexpr Option kOptions[] = {
    {"--server", "URL", "the application server (else QORVANE_SERVER, else the \"server\" setting, else the built-in address)"},
    {"--home", "DIR", "the folder the app keeps its files in (else QORVANE_HOME, else ~/.local/share/qorvane)"},
    {"--scale", "N",
     "desktop pixels per point of the 320 x 568 phone screen, above 0 and at most 8 (else QORVANE_SCALE, else the "
     "\"scale\" setting, else 1)"},
    {"--resources", "DIR",
     "the folder of pictures and shipped files (else QORVANE_RESOURCES, else resources/ of the source tree)"},
    {"--open", "URL",
     "a qorvane: URL, handled once the app has started as if another app had opened it; may be repeated"},
};
constexpr double kMaxScale = 8;
} // namespace

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions o;
    // The environment values are read first, so an option on the command line replaces them. An
    // unset or non-numeric QORVANE_SCALE becomes 0, which screenScale treats as unset.
    o.home = qEnvironmentVariable("QORVANE_HOME");
    o.resources = qEnvironmentVariable("QORVANE_RESOURCES");
    o.server = qEnvironmentVariable("QORVANE_SERVER");
    o.scale = qEnvironmentVariable("QORVANE_SCALE").toDouble();
    // The first fault is reported; --help anywhere still wins.
    const auto fail = [&o](const QString &error) {
        // Only the first error is kept. Parsing goes on, so a later --help is still seen and wins
        // in applicationMain.
        if (o.error.isEmpty())
            o.error = error;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                        [&a](const Option &option) { return a == QLatin1String(option.name); });
        if (known == std::end(kOptions)) {
            fail(a.startsWith('-') ? QStringLiteral("unknown option %1").arg(a)
                                   : QStringLiteral("unexpected argument %1").arg(a));
            continue;
        }
        // An option as the last argument has no value. Whatever follows otherwise is taken as the
        // value, even another option: "--home --server" sets home to "--server".
        if (i + 1 == arguments.size()) {
            fail(QStringLiteral("%1 needs a value (%1 %2)").arg(a, QLatin1String(known->value)));
            continue;
        }
        const QString &value = arguments[++i];
        if (a == "--home") {
            o.home = value;
        } else if (a == "--resources") {
            o.resources = value;
        } else if (a == "--server") {
            o.server = value;
        } else if (a == "--scale") {
            bool number = false;
            const double scale = value.toDouble(&number);
            // The range check applies only to the option. "--scale 0", "--scale 9" and "--scale
            // abc" each set the error and leave the value from the environment.
            if (number && scale > 0 && scale <= kMaxScale)
                o.scale = scale;
            else
                fail(QStringLiteral("--scale takes a number above 0 and at most %1, not %2").arg(kMaxScale).arg(value));
        } else if (a == "--open") {
            o.urls << value;
        }
    }
    return o;
}

QString LaunchOptions::usage()
{
    QString text = QStringLiteral("Usage: qorvane [OPTION]...\n"
                                  "The city services app, in a phone-sized window.\n\n");
    // A description wraps at 80 columns, under itself.
    const auto line = [&text](const QString &head, const QString &body) {
        // The two-space margin, the head padded to 17 and one space put the body at column 20. A
        // wrapped line starts 20 spaces in.
        constexpr qsizetype kIndent = 20, kWidth = 80;
        text += QStringLiteral("  ") + head.leftJustified(kIndent - 3) + QLatin1Char(' ');
        qsizetype column = kIndent;
        bool lineStart = true;
        for (const QString &word : body.split(QLatin1Char(' '))) {
            // A word goes to a new line when it, plus its space, would pass 80. For a 10-letter
            // word at column 75, 75 + 1 + 10 = 86 wraps. The first word of a line is never moved,
            // however long it is.
            if (!lineStart && column + 1 + word.size() > kWidth) {
                text += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
                column = kIndent;
                lineStart = true;
            }
            if (!lineStart) {
                text += QLatin1Char(' ');
                ++column;
            }
            text += word;
            column += word.size();
            lineStart = false;
        }
        text += QLatin1Char('\n');
    };
    for (const Option &option : kOptions)
        line(QStringLiteral("%1 %2").arg(QLatin1String(option.name), QLatin1String(option.value)),
             QString::fromUtf8(option.text));
    line(QStringLiteral("--help, -h"), QStringLiteral("print these options and exit"));
    text += QStringLiteral("\nQt takes its own settings from its environment variables, e.g.\n"
                           "QT_QPA_PLATFORM=offscreen (no window).\n");
    return text;
}

const LaunchOptions &LaunchOptions::current() { return currentOptions(); }
void LaunchOptions::setCurrent(const LaunchOptions &options) { currentOptions() = options; }

double LaunchOptions::screenScale()
{
    double scale = current().scale;
    // Writing !(scale > 0) also catches NaN. A setting outside the range falls back to 1, not to
    // 8.
    if (!(scale > 0))
        scale = UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("scale")).toDouble();
    if (!(scale > 0) || scale > kMaxScale)
        scale = 1.0;
    return scale;
}

bool isOwnURL(const QUrl &url)
{
    // The scheme is compared without regard to case, so "Qorvane:" counts as the app's own.
    return url.isValid() && url.scheme().compare(QLatin1String(kOwnURLScheme), Qt::CaseInsensitive) == 0;
}

int applicationMain(int argc, char **argv, const std::function<std::shared_ptr<ApplicationDelegate>()> &makeDelegate)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const LaunchOptions options = LaunchOptions::parse(arguments);
    // Help is checked before the error, so "qorvane --bogus --help" prints the options and returns
    // 0.
    if (options.help) {
        std::fputs(LaunchOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const QByteArray program = QFileInfo(arguments.value(0, QStringLiteral("qorvane"))).fileName().toLocal8Bit();
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.constData(),
                     options.error.toLocal8Bit().constData(), program.constData());
        return 2;
    }

    // These steps run before QApplication is made, so they need no display.
    applyHeapPolicy();
    ::umask(077); // whatever the app writes is readable by its owner only
    LaunchOptions::setCurrent(options);
    if (!options.home.isEmpty())
        AppFolders::setRoot(options.home);
    if (!options.resources.isEmpty())
        AppFolders::setResources(options.resources);
    // When no --home was given, calling root() here fixes the default root and creates its
    // folders.
    useRuntimeFolderIfNone(AppFolders::root() + QStringLiteral("/runtime"));

    // Qt sees no arguments: they are all the app's, read above.
    int qtArgc = 1;
    // qtArgc is 1, so Qt sees only the program name and none of the app's options.
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("qorvane");
    QApplication::setOrganizationName("qorvane");
    QLocale::setDefault(appLocale());

    std::shared_ptr<ApplicationDelegate> delegate = makeDelegate();
    setApplicationDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(QVariantMap());
    delegate->didBecomeActive();
    for (const QString &url : options.urls) {
        // As for URLs that arrive later, only the app's own scheme reaches the delegate.
        if (!isOwnURL(QUrl(url)))
            continue;
        // The zero-delay timer holds each URL until the event loop runs, so the delegate gets the
        // URLs after launch, in command-line order.
        QTimer::singleShot(0, &app, [delegate, url] { delegate->openURL(QUrl(url), QString()); });
    }

    // On quit the delegate hears resign and terminate in that order, and the user defaults are
    // written after both.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [delegate] {
        delegate->willResignActive();
        delegate->willTerminate();
        UserDefaults::standardUserDefaults().synchronize();
    });
    const int code = app.exec();
    // The delegate is cleared once the loop ends, so applicationDelegate() returns null after
    // applicationMain.
    setApplicationDelegate(nullptr);
    return code;
}

} // namespace plat
