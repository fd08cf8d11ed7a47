#pragma once

#include "platform/device/SpeechRecognizer.h"
#include "platform/view/TouchSink.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace plat {

class Button;
class Label;

// Listener of a recogniser dialog, called on the main thread; both optional. Held weakly.
class RecognizerDialogDelegate {
public:
    virtual ~RecognizerDialogDelegate() = default;
    virtual void onResults(const QString & /*text*/, bool /*isLast*/) {}
    // Listening ended: 0 normally, kSpeechErrorNoEngine when there is no speech engine, else
    // the engine's code.
    virtual void onError(int /*code*/) {}
};

// The speech kit's dialog: a panel "请说话" with a microphone that listens through a
// RecognizerSession with its parameters. start() puts it on the key window, centred where it was
// made, and listens; results reach the delegate; when the engine ends the delegate gets the code
// and the panel goes away. "取消" (and cancel()) stops listening and takes the panel away, with no
// further calls.
//
// With no speech engine installed (the machine has none) the panel offers a text field instead:
// "确定" takes the panel away and delivers the typed phrase as the last result, then the end with
// kSpeechErrorNoEngine; "取消" takes it away and delivers that end alone. The end is told only once
// the panel is gone, so whatever shows it is not under the panel; cancel() tells nothing.
class RecognizerDialogView : public TouchSink, public SpeechParameters {
public:
    RecognizerDialogView();
    explicit RecognizerDialogView(const QPointF &center);
    ~RecognizerDialogView() override;

    void setDelegate(std::weak_ptr<RecognizerDialogDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<RecognizerDialogDelegate> delegate() const { return delegate_.lock(); }

    // Shows the panel and listens; false when there is no engine (the text field is offered).
    bool start();
    // Stops listening; the results so far still come.
    void stopListening();
    // Stops and takes the panel away; nothing more reaches the delegate.
    void cancel();
    bool isListening() const;
    // Whether the panel offers the text field.
    bool isTyping() const { return typing_; }
    // The text typed so far.
    QString typedText() const;

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    class Listener;
    void setUp();
    void ensureBuilt();
    void setTyping(bool typing);
    void confirmTyped();
    void closeByPerson();
    void close();
    void sessionResult(const QString &text, bool isLast);
    void sessionEnded(int code);

    std::weak_ptr<RecognizerDialogDelegate> delegate_;
    std::optional<int> heldEnd_; // the no-engine end, told when the typed phrase is taken
    QPointF center_;
    bool hasCenter_ = false;
    std::unique_ptr<RecognizerSession> session_;
    std::shared_ptr<Listener> listener_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> hint_;
    std::shared_ptr<View> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> confirm_;
    bool typing_ = false;
};

} // namespace plat
