/*
 * Runs a capture session by starting its input device with a sink that calls State::onFrame for
 * each frame. That function passes throttled frames to the preview handler and hands at most one
 * frame at a time to a pool worker. The worker decodes with a copy of the reader and posts any
 * codes to the main thread, where the delegate gets them only if the same run is still going. All
 * shared state sits in State behind its mutex: running_ answers main-thread queries, while
 * State::running is what frame threads check. The destructor stops the session before it clears
 * `owner`.
 */
#include "platform/device/CaptureSession.h"

#include "platform/core/Dispatch.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <mutex>

namespace plat {

// What frames and the decoding worker share with the session. The session owns it; workers
// hold it alive while they decode and reach the session only on the main thread, through
// `owner`, which the session clears when it goes.
struct CaptureSession::State {
    std::mutex mutex;
    CodeReader reader;          // under mutex (copied out for each decode)
    bool running = false;       // under mutex
    bool decoding = false;      // under mutex
    // Lets a result be dropped if the session restarted meanwhile: a decode that captured
    // generation 3 finds 4 after a stop and start, and is discarded on the main thread.
    unsigned long long generation = 0; // under mutex; a new one per start
    qint64 intervalMs = 250;    // under mutex
    QElapsedTimer sinceDecode;  // under mutex
    std::function<void(const CaptureFrame &)> preview; // under mutex
    QElapsedTimer sincePreview; // under mutex

    // Main thread only.
    CaptureSession *owner = nullptr;
    std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate;

    // Static and taking the shared_ptr, so the pool task can copy it and keep State alive after
    // the session is destroyed.
    static void onFrame(const std::shared_ptr<State> &state, const CaptureFrame &frame);
};

void CaptureSession::State::onFrame(const std::shared_ptr<State> &state, const CaptureFrame &frame)
{
    CodeReader reader;
    unsigned long long generation = 0;
    std::function<void(const CaptureFrame &)> preview;
    {
        std::lock_guard lock(state->mutex);
        // The preview is limited to one frame per 100 ms: a frame 30 ms after the last preview is
        // skipped, one at 120 ms goes and restarts the timer. The handler is copied out and called
        // outside the lock, so a slow handler does not block decoding.
        if (state->running && state->preview
            && (!state->sincePreview.isValid() || state->sincePreview.elapsed() >= 100)) {
            state->sincePreview.start();
            preview = state->preview;
        }
    }
    if (preview)
        preview(frame);
    {
        std::lock_guard lock(state->mutex);
        // The decoding flag is checked and set under one lock, so two frame threads can never both
        // start a decode. With the default 250 ms, a frame 200 ms after the last decode began is
        // dropped.
        if (!state->running || state->decoding)
            return;
        if (state->sinceDecode.isValid() && state->sinceDecode.elapsed() < state->intervalMs)
            return;
        state->decoding = true;
        state->sinceDecode.start();
        reader = state->reader;
        generation = state->generation;
    }
    // The frame is captured by value, so its conversion to an image runs on the pool thread, not
    // on the device's thread.
    QThreadPool::globalInstance()->start([state, frame, reader, generation] {
        auto codes = reader.decode(frame.toImage());
        {
            std::lock_guard lock(state->mutex);
            // Cleared before results are posted, so the next frame can decode while the main
            // thread is still handling these codes.
            state->decoding = false;
        }
        // Empty results post nothing, which keeps the delegate's promise of never receiving an
        // empty list.
        if (codes.empty())
            return;
        dispatchMain([state, generation, codes = std::move(codes)] {
            {
                std::lock_guard lock(state->mutex);
                if (!state->running || state->generation != generation)
                    return;
            }
            auto delegate = state->delegate.lock();
            // A null owner means the session was destroyed after this task was queued.
            if (state->owner && delegate)
                delegate->didOutputMetadataObjects(*state->owner, codes);
        });
    });
}

CaptureSession::CaptureSession() : state_(std::make_shared<State>()) { state_->owner = this; }

CaptureSession::~CaptureSession()
{
    stopRunning();
    // Pool tasks may still hold State after this, so clearing `owner` keeps their main-thread
    // callbacks away from the destroyed session.
    state_->owner = nullptr;
}

void CaptureSession::setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate)
{
    state_->delegate = std::move(delegate);
}

bool CaptureSession::addInput(std::shared_ptr<CaptureDevice> device)
{
    // Only one input is accepted: once input_ is set, canAddInput refuses any further device.
    if (!canAddInput(device))
        return false;
    input_ = std::move(device);
    return true;
}

void CaptureSession::setMetadataObjectTypes(const QStringList &types)
{
    std::lock_guard lock(state_->mutex);
    state_->reader.setMetadataObjectTypes(types);
}

QStringList CaptureSession::metadataObjectTypes() const
{
    std::lock_guard lock(state_->mutex);
    return state_->reader.metadataObjectTypes();
}

void CaptureSession::setPreviewFrameHandler(std::function<void(const CaptureFrame &)> handler)
{
    std::lock_guard lock(state_->mutex);
    state_->preview = std::move(handler);
    // Invalidating the timer lets the next frame reach the new handler at once.
    state_->sincePreview.invalidate();
}

void CaptureSession::setMinimumFrameInterval(double seconds)
{
    std::lock_guard lock(state_->mutex);
    // Zero or a negative value becomes 0. Otherwise the value is truncated to milliseconds: 0.1
    // gives 100 and 0.0015 gives 1.
    state_->intervalMs = seconds <= 0 ? 0 : qint64(seconds * 1000.0);
}

DeviceError CaptureSession::noCameraError()
{
    return {kCaptureErrorDomain, kCaptureErrorDeviceNotAvailable, QStringLiteral("没有可用的摄像头 (no camera)")};
}

bool CaptureSession::startRunning()
{
    if (running_)
        return true;
    if (!input_) {
        lastError_ = noCameraError();
        std::weak_ptr<State> weak = state_;
        // The error is posted rather than called directly. A weak pointer is used so that a
        // session destroyed before the next turn is skipped.
        dispatchMain([weak, error = lastError_] {
            auto state = weak.lock();
            if (!state || !state->owner)
                return;
            if (auto delegate = state->delegate.lock())
                delegate->didFailWithError(*state->owner, error);
        });
        return false;
    }
    lastError_ = {};
    {
        std::lock_guard lock(state_->mutex);
        state_->running = true;
        // A new generation plus the invalidated timer means the first frame of this run decodes
        // right away.
        ++state_->generation;
        state_->sinceDecode.invalidate();
    }
    running_ = true;
    std::shared_ptr<State> state = state_;
    input_->start([state](const CaptureFrame &frame) { State::onFrame(state, frame); });
    return true;
}

void CaptureSession::stopRunning()
{
    if (!running_)
        return;
    // State::running is cleared before the device stops, so frames that arrive during the stop are
    // ignored.
    running_ = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->running = false;
    }
    input_->stop();
}

} // namespace plat
