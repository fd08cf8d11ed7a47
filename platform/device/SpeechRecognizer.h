#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

// Error codes a recognition session ends with (0 is a normal end).
inline constexpr int kSpeechErrorNone = 0;
inline constexpr int kSpeechErrorNoEngine = 20001;

// Where recognition really happens. None is installed by default (the machine has no speech
// service); a real service, or a scripted one in tests, is installed with
// SpeechRecognizer::setEngine. Callbacks may come on any thread.
class SpeechEngine {
public:
    struct Callbacks {
        std::function<void(const QString &text, bool isLast)> result;
        std::function<void(int code, const QString &description)> end; // once, last
    };
    virtual ~SpeechEngine() = default;
    virtual void start(const QVariantMap &parameters, Callbacks callbacks) = 0;
    virtual void stop() = 0;   // stop listening; the results so far still come
    virtual void cancel() = 0; // nothing more comes
};

// An engine that "hears" the texts it is given: each start delivers them in order (the last
// one marked last), then ends with code 0. For tests and demonstrations.
class ScriptedSpeechEngine : public SpeechEngine {
public:
    explicit ScriptedSpeechEngine(std::vector<QString> texts = {}, int endCode = kSpeechErrorNone)
        : texts_(std::move(texts)), endCode_(endCode) {}
    void setTexts(std::vector<QString> texts) { texts_ = std::move(texts); }
    void setEndCode(int code) { endCode_ = code; }
    int startCount() const { return starts_; }
    QVariantMap lastParameters() const { return parameters_; }

    void start(const QVariantMap &parameters, Callbacks callbacks) override;
    void stop() override {}
    void cancel() override;

private:
    std::vector<QString> texts_;
    int endCode_;
    int starts_ = 0;
    QVariantMap parameters_;
    std::shared_ptr<bool> live_;
};

// The speech client: set up once at launch from "appid=...,timeout=..." and a few global
// settings. Sessions (RecognizerSession) use the installed engine.
class SpeechRecognizer {
public:
    // Parses "key=value" pairs joined by ","; the utility is kept as the shared one.
    static std::shared_ptr<SpeechRecognizer> createUtility(const QString &parameters);
    static std::shared_ptr<SpeechRecognizer> utility();

    // Global settings, stored for the engine: log level (-1: none), console log, log folder.
    static void setLogFile(int level);
    static int logLevel();
    static void showLogcat(bool show);
    static bool showsLogcat();
    static void setWorkingDirectory(const QString &path);
    static QString workingDirectory();

    static void setEngine(std::shared_ptr<SpeechEngine> engine);
    static std::shared_ptr<SpeechEngine> engine();

    QString parameter(const QString &key) const { return parameters_.value(key).toString(); }
    QString appId() const { return parameter(QStringLiteral("appid")); }
    int timeoutMs() const { return parameter(QStringLiteral("timeout")).toInt(); }

private:
    QVariantMap parameters_;
};

// The string parameters a listening hands the engine (domain, audio file, punctuation, ...).
class SpeechParameters {
public:
    void setParameter(const QString &value, const QString &key) { parameters_.insert(key, value); }
    QString parameter(const QString &key) const { return parameters_.value(key).toString(); }
    const QVariantMap &parameters() const { return parameters_; }

private:
    QVariantMap parameters_;
};

// Listener of a recognition session, called on the main thread; both optional.
class RecognizerSessionDelegate {
public:
    virtual ~RecognizerSessionDelegate() = default;
    virtual void onResults(const QString & /*text*/, bool /*isLast*/) {}
    // The session ended: code 0 normally, kSpeechErrorNoEngine when there is no engine.
    virtual void onError(int /*code*/, const QString & /*description*/) {}
};

// One listening: parameters (domain, audio file, punctuation, result type), start, results.
class RecognizerSession : public SpeechParameters {
public:
    RecognizerSession();
    ~RecognizerSession();
    RecognizerSession(const RecognizerSession &) = delete;
    RecognizerSession &operator=(const RecognizerSession &) = delete;

    void setDelegate(std::weak_ptr<RecognizerSessionDelegate> delegate);

    // False (and onError with kSpeechErrorNoEngine on the next turn) without an engine.
    bool start();
    void stopListening();
    void cancel();
    bool isListening() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace plat
