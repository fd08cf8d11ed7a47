/*
 * Keeps the process-wide speech settings, the shared utility and the installed engine in one
 * mutex-guarded record, and runs recognition sessions against that engine. A session's start
 * cancels any listening in progress, bumps a generation counter and hands the engine callbacks
 * that post to the main loop. Those callbacks reach the session state only through a weak pointer,
 * and call the delegate only while the session exists, still listens and has the same generation.
 * The end callback clears listening and drops the engine before reporting, so later results from
 * the same run are ignored.
 */
#include "platform/device/SpeechRecognizer.h"

#include "platform/core/Dispatch.h"

#include <QDebug>
#include <QDir>

#include <mutex>

namespace plat {

namespace {
// One record for every static setting; each accessor below takes its mutex, so they may be called
// from any thread.
struct Globals {
    std::mutex mutex;
    std::shared_ptr<SpeechRecognizer> utility;
    std::shared_ptr<SpeechEngine> engine;
    int logLevel = -1;
    bool logcat = false;
    QString folder;
};

Globals &globals()
{
    // Built on first call, which the language makes thread-safe, and never deleted, so no
    // destructor runs for it at exit.
    static Globals *g = new Globals; // lives for the run
    return *g;
}
} // namespace

void ScriptedSpeechEngine::start(const QVariantMap &parameters, Callbacks callbacks)
{
    ++starts_;
    parameters_ = parameters;
    // A fresh token replaces the previous one, whose only owner was live_, so deliveries posted by
    // an earlier start see their weak copy expire and stop.
    live_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> live = live_;
    // Copies are taken so that a later setTexts or setEndCode does not change a delivery that is
    // already posted.
    const auto texts = texts_;
    const int endCode = endCode_;
    dispatchMain([live, texts, endCode, callbacks] {
        // Liveness is checked before each text, so a cancel made inside a result callback stops
        // the rest: with texts {"a", "b"} and a cancel during "a", neither "b" nor the end
        // arrives.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (live.expired())
                return;
            if (callbacks.result)
                callbacks.result(texts[i], i + 1 == texts.size());
        }
        // A zero end code gets an empty description; any other code gets the fixed error text.
        if (!live.expired() && callbacks.end)
            callbacks.end(endCode, endCode == kSpeechErrorNone ? QString() : QStringLiteral("识别出错"));
    });
}

void ScriptedSpeechEngine::cancel() { live_.reset(); }

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::createUtility(const QString &parameters)
{
    auto utility = std::make_shared<SpeechRecognizer>();
    // Pairs without '=' or with an empty key are dropped, and a repeated key keeps its last value:
    // "appid=x, timeout=5000" stores "x" and "5000", trimmed and kept as strings.
    for (const QString &pair : parameters.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            utility->parameters_.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    // Replaces the shared utility; anyone holding the earlier one keeps it.
    std::lock_guard lock(globals().mutex);
    globals().utility = utility;
    if (globals().logcat)
        qInfo().noquote() << "speech: utility created, appid" << utility->appId();
    return utility;
}

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::utility()
{
    std::lock_guard lock(globals().mutex);
    return globals().utility;
}

void SpeechRecognizer::setLogFile(int level)
{
    std::lock_guard lock(globals().mutex);
    globals().logLevel = level;
}

int SpeechRecognizer::logLevel()
{
    std::lock_guard lock(globals().mutex);
    return globals().logLevel;
}

void SpeechRecognizer::showLogcat(bool show)
{
    std::lock_guard lock(globals().mutex);
    globals().logcat = show;
}

bool SpeechRecognizer::showsLogcat()
{
    std::lock_guard lock(globals().mutex);
    return globals().logcat;
}

void SpeechRecognizer::setWorkingDirectory(const QString &path)
{
    std::lock_guard lock(globals().mutex);
    // A leading '~' becomes the home folder, and cleanPath tidies the result, so "~/logs/" becomes
    // the home path followed by "/logs".
    globals().folder = QDir::cleanPath(path.startsWith(QLatin1Char('~')) ? QDir::homePath() + path.mid(1) : path);
}

QString SpeechRecognizer::workingDirectory()
{
    std::lock_guard lock(globals().mutex);
    return globals().folder;
}

void SpeechRecognizer::setEngine(std::shared_ptr<SpeechEngine> engine)
{
    std::lock_guard lock(globals().mutex);
    globals().engine = std::move(engine);
}

std::shared_ptr<SpeechEngine> SpeechRecognizer::engine()
{
    std::lock_guard lock(globals().mutex);
    return globals().engine;
}

// The session's side that engine callbacks reach; they hold it weakly, so nothing is called
// once the session has gone.
struct RecognizerSession::State {
    std::weak_ptr<RecognizerSessionDelegate> delegate;
    std::shared_ptr<SpeechEngine> engine; // while listening
    bool listening = false;
    // Bumped by every start and every cancel that stops a listening; each callback carries the
    // value from its own start and is ignored once the two differ.
    unsigned long long generation = 0;
};

RecognizerSession::RecognizerSession() : state_(std::make_shared<State>()) {}

// Cancelling here stops the engine and makes pending posts fail their weak lock.
RecognizerSession::~RecognizerSession() { cancel(); }

void RecognizerSession::setDelegate(std::weak_ptr<RecognizerSessionDelegate> delegate)
{
    state_->delegate = std::move(delegate);
}

bool RecognizerSession::start()
{
    std::weak_ptr<State> weak = state_;
    auto engine = SpeechRecognizer::engine();
    // The error is posted rather than called, so it arrives after start has returned false, and
    // only if the session still exists; a listening already in progress is left running.
    if (!engine) {
        dispatchMain([weak] {
            auto state = weak.lock();
            if (!state)
                return;
            if (auto d = state->delegate.lock())
                d->onError(kSpeechErrorNoEngine, QStringLiteral("no speech engine"));
        });
        return false;
    }
    // The earlier listening's engine is cancelled first, and the generation moves past its
    // callbacks.
    cancel();
    state_->engine = engine;
    state_->listening = true;
    // From 0, a first start takes 1, since cancel does nothing when not listening; a second start
    // while listening goes to 2 in cancel, then 3 here.
    const auto generation = ++state_->generation;
    // Engine callbacks may come on any thread: each goes to the main loop and is dropped when
    // the session has gone or listens again.
    SpeechEngine::Callbacks callbacks;
    callbacks.result = [weak, generation](const QString &text, bool isLast) {
        dispatchMain([weak, generation, text, isLast] {
            auto state = weak.lock();
            if (!state || state->generation != generation || !state->listening)
                return;
            if (auto d = state->delegate.lock())
                d->onResults(text, isLast);
        });
    };
    callbacks.end = [weak, generation](int code, const QString &description) {
        dispatchMain([weak, generation, code, description] {
            auto state = weak.lock();
            if (!state || state->generation != generation || !state->listening)
                return;
            // State is cleared before the delegate runs, so onError may start a new listening.
            state->listening = false;
            state->engine.reset();
            if (auto d = state->delegate.lock())
                d->onError(code, description);
        });
    };
    if (SpeechRecognizer::showsLogcat())
        qInfo().noquote() << "speech: start listening";
    // The local copy keeps the engine alive through this call even if setEngine replaces it
    // meanwhile.
    engine->start(parameters(), std::move(callbacks));
    return true;
}

void RecognizerSession::stopListening()
{
    // Listening stays true; the session ends only when the engine's end callback arrives.
    if (state_->listening && state_->engine)
        state_->engine->stop();
}

void RecognizerSession::cancel()
{
    if (!state_->listening)
        return;
    state_->listening = false;
    ++state_->generation;
    // Moving the engine out leaves the state empty before the engine is told to cancel.
    if (auto engine = std::move(state_->engine))
        engine->cancel();
}

bool RecognizerSession::isListening() const { return state_->listening; }

} // namespace plat
