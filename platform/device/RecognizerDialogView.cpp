/*
 * Shows a speech-input dialog: a panel with a microphone and a cancel button. When no recognition
 * engine starts, the panel switches to typing mode, with a line edit and a confirm button. start
 * attaches the dialog to the key window and creates a RecognizerSession, whose results and errors
 * reach sessionResult and sessionEnded through a weakly held Listener and are then passed to the
 * dialog's delegate. A no-engine end is held in heldEnd_ and told only after a typed phrase is
 * confirmed or the typing panel is closed. Methods that call the delegate, and those that remove
 * the dialog from its window, first hold a shared_ptr to the dialog.
 */
#include "platform/device/RecognizerDialogView.h"

#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace plat {

namespace {
// Fixed size of the dialog. layoutSubviews places the children from the bounds, so the bottom
// buttons follow the height.
constexpr double kWidth = 270;
constexpr double kHeight = 246;

// A one-line editor: a Qt line edit embedded in the view's item.
class PhraseField : public View {
public:
    PhraseField()
    {
        setBackgroundColor(Qt::white);
        layer().setCornerRadius(4);
        layer().setBorderWidth(0.5);
        layer().setBorderColor(QColor(190, 190, 190));
        edit_ = new QLineEdit;
        edit_->setFrame(false);
        edit_->setAttribute(Qt::WA_TranslucentBackground);
        edit_->setStyleSheet(QStringLiteral("background: transparent;"));
        edit_->setFont(Font::systemFontOfSize(16));
        edit_->setPlaceholderText(QStringLiteral("请输入要说的话"));
        // The proxy is a child of the view's graphics item and holds the editor, so the editor is
        // drawn and placed with the view.
        proxy_ = new QGraphicsProxyWidget(item());
        proxy_->setWidget(edit_);
        setForwardsMouseToItems(true);
    }
    QLineEdit *edit() const { return edit_; }
    // Insets the editor by 6 points on each side within the bordered box.
    void layoutSubviews() override { proxy_->setGeometry(bounds().adjusted(6, 0, -6, 0)); }
    // A touch anywhere in the box, including its padding, focuses the editor.
    void touchesBegan(const std::vector<Touch> &) override
    {
        proxy_->setFocus();
        edit_->setFocus();
    }
    void touchesEnded(const std::vector<Touch> &) override {}

private:
    QLineEdit *edit_;
    QGraphicsProxyWidget *proxy_;
};

std::shared_ptr<Button> makeButton(const QString &title, bool primary)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(primary ? Qt::white : QColor(60, 60, 60));
    button->setBackgroundColor(primary ? QColor(0, 122, 255) : QColor(238, 238, 238));
    button->layer().setCornerRadius(5);
    button->titleLabel()->setFont(Font::systemFontOfSize(16));
    return button;
}
} // namespace

// Hands the session's news to the dialog; the dialog is known weakly.
class RecognizerDialogView::Listener : public RecognizerSessionDelegate {
public:
    // Because the reference is weak, the listener does not keep the dialog alive, and news that
    // arrives after the dialog is gone is dropped.
    explicit Listener(std::weak_ptr<RecognizerDialogView> dialog) : dialog_(std::move(dialog)) {}
    void onResults(const QString &text, bool isLast) override
    {
        if (auto d = dialog_.lock())
            d->sessionResult(text, isLast);
    }
    // Only the code is passed on; the message text is dropped.
    void onError(int code, const QString &) override
    {
        if (auto d = dialog_.lock())
            d->sessionEnded(code);
    }

private:
    std::weak_ptr<RecognizerDialogView> dialog_;
};

// Without a centre, start centres the dialog in the key window.
RecognizerDialogView::RecognizerDialogView() : TouchSink(QRectF(0, 0, kWidth, kHeight)) { setUp(); }

RecognizerDialogView::RecognizerDialogView(const QPointF &center)
    : TouchSink(QRectF(0, 0, kWidth, kHeight)), center_(center), hasCenter_(true)
{
    setUp();
    setCenter(center);
}

RecognizerDialogView::~RecognizerDialogView() = default;

void RecognizerDialogView::setUp()
{
    setBackgroundColor(QColor(250, 250, 250, 245));
    layer().setCornerRadius(10);
    layer().setBorderWidth(0.5);
    layer().setBorderColor(QColor(180, 180, 180));

    title_ = std::make_shared<Label>();
    title_->setText(QStringLiteral("请说话"));
    title_->setFont(Font::boldSystemFontOfSize(18));
    title_->setTextAlignment(TextAlignment::Center);

    hint_ = std::make_shared<Label>();
    hint_->setText(QStringLiteral("没有语音服务，请输入要说的话"));
    hint_->setFont(Font::systemFontOfSize(12));
    hint_->setTextColor(QColor(120, 120, 120));
    hint_->setTextAlignment(TextAlignment::Center);

    // The children are created here but added in ensureBuilt, because adding them requires the
    // dialog to be owned by a shared_ptr, which is not yet the case during construction.
    field_ = std::make_shared<PhraseField>();

    cancel_ = makeButton(QStringLiteral("取消"), false);
    confirm_ = makeButton(QStringLiteral("确定"), true);
    // The dialog keeps its buttons; they reach it through their superview.
    cancel_->addTarget([](Control &c) {
        // Each button reaches the dialog through its direct superview, so the buttons must remain
        // direct children of the dialog.
        if (auto d = std::dynamic_pointer_cast<RecognizerDialogView>(c.superview()))
            d->closeByPerson();
    }, ControlEventTouchUpInside);
    confirm_->addTarget([](Control &c) {
        if (auto d = std::dynamic_pointer_cast<RecognizerDialogView>(c.superview()))
            d->confirmTyped();
    }, ControlEventTouchUpInside);
    // Typed phrases are limited to 200 characters.
    static_cast<PhraseField &>(*field_).edit()->setMaxLength(200);
    // Pressing return takes the same path as the confirm button, including its checks for typing
    // mode and empty text.
    QObject::connect(static_cast<PhraseField &>(*field_).edit(), &QLineEdit::returnPressed, [this] {
        confirmTyped();
    });
    // Starts in listening mode, with the hint, the field and the confirm button hidden.
    setTyping(false);
}

void RecognizerDialogView::setTyping(bool typing)
{
    typing_ = typing;
    hint_->setHidden(!typing);
    field_->setHidden(!typing);
    confirm_->setHidden(!typing);
    // Leaving typing mode clears the text, so the next typing panel starts empty.
    if (!typing)
        static_cast<PhraseField &>(*field_).edit()->clear();
    setNeedsLayout();
}

void RecognizerDialogView::ensureBuilt()
{
    // Runs once, because a title that already has a superview means the children are in place. It
    // waits while the dialog is not yet owned by a shared_ptr.
    if (title_->superview() || weak_from_this().expired())
        return;
    for (auto &v : std::initializer_list<std::shared_ptr<View>>{title_, hint_, field_, cancel_, confirm_})
        addSubview(v);
}

void RecognizerDialogView::didMoveToSuperview() { ensureBuilt(); }

void RecognizerDialogView::layoutSubviews()
{
    ensureBuilt();
    const double w = bounds().width(), h = bounds().height();
    title_->setFrame(QRectF(0, 12, w, 26));
    hint_->setFrame(QRectF(15, 116, w - 30, 18));
    field_->setFrame(QRectF(15, 138, w - 30, 36));
    if (typing_) {
        // Typing mode splits the bottom row with a 10-point gap. Example: w = 270 gives two
        // buttons 115 wide, at x = 15 and x = 140.
        cancel_->setFrame(QRectF(15, h - 56, (w - 40) / 2, 40));
        confirm_->setFrame(QRectF(25 + (w - 40) / 2, h - 56, (w - 40) / 2, 40));
    } else {
        // Listening mode shows only the cancel button, across the full width.
        cancel_->setFrame(QRectF(15, h - 56, w - 30, 40));
    }
}

void RecognizerDialogView::draw(QPainter &painter, const QRectF &)
{
    // A microphone: the head, the cradle and the stand.
    const QPointF c(bounds().width() / 2, 68);
    // The drawing hangs from a point 68 points down the centre line, clear of the hint at y = 116.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 122, 255, 30));
    painter.drawEllipse(c + QPointF(0, 6), 38, 38);
    painter.setBrush(QColor(0, 122, 255));
    painter.drawRoundedRect(QRectF(c.x() - 10, c.y() - 22, 20, 36), 10, 10);
    QPen pen(QColor(0, 122, 255), 3, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath cradle;
    cradle.moveTo(c.x() - 17, c.y() - 2);
    cradle.cubicTo(c.x() - 17, c.y() + 24, c.x() + 17, c.y() + 24, c.x() + 17, c.y() - 2);
    painter.drawPath(cradle);
    painter.drawLine(QPointF(c.x(), c.y() + 21), QPointF(c.x(), c.y() + 32));
    painter.drawLine(QPointF(c.x() - 10, c.y() + 32), QPointF(c.x() + 10, c.y() + 32));
}

bool RecognizerDialogView::start()
{
    ensureBuilt();
    // Without a key window the dialog is not shown, but the session still starts.
    if (auto window = Window::keyWindow()) {
        if (superview() != window)
            window->addSubview(shared_from_this());
        setCenter(hasCenter_ ? center_ : window->bounds().center());
    }
    // The listener is created on the first start and reused by later starts.
    if (!listener_)
        listener_ = std::make_shared<Listener>(sharedSelf(this));
    // An end held from an earlier start is dropped.
    heldEnd_.reset();
    // Replacing session_ discards any previous session before the new one is set up.
    session_ = std::make_unique<RecognizerSession>();
    session_->setDelegate(listener_);
    for (auto it = parameters().cbegin(); it != parameters().cend(); ++it)
        session_->setParameter(it.value().toString(), it.key());
    const bool started = session_->start();
    if (!started)
        heldEnd_ = kSpeechErrorNoEngine; // told once the typing panel goes
    // A failed start shows the typing panel; a successful one hides it.
    setTyping(!started);
    return started;
}

void RecognizerDialogView::stopListening()
{
    if (session_)
        session_->stopListening();
}

void RecognizerDialogView::cancel()
{
    // The dialog holds itself so that removing it from its superview cannot destroy it during this
    // call.
    auto self = shared_from_this();
    session_.reset(); // cancels; nothing more comes
    heldEnd_.reset();
    close();
}

// "取消" on the panel: a listening session is cancelled and says nothing more; the typing panel
// (no engine) goes with the end it holds, which is then told.
void RecognizerDialogView::closeByPerson()
{
    auto self = shared_from_this();
    // Only the typing panel releases a held end; closing while listening lets cancel drop it.
    const std::optional<int> ended = typing_ ? std::exchange(heldEnd_, std::nullopt) : std::nullopt;
    setTyping(false);
    cancel();
    // The delegate hears of the end after the dialog has left the window.
    if (auto d = delegate(); d && ended)
        d->onError(*ended);
}

bool RecognizerDialogView::isListening() const { return session_ && session_->isListening(); }

QString RecognizerDialogView::typedText() const { return static_cast<PhraseField &>(*field_).edit()->text(); }

void RecognizerDialogView::close()
{
    // Editing ends and focus leaves the editor before removal, so no focus stays on a detached
    // field.
    endEditing(true);
    if (auto *edit = static_cast<PhraseField &>(*field_).edit())
        edit->clearFocus();
    removeFromSuperview();
}

void RecognizerDialogView::confirmTyped()
{
    if (!typing_)
        return;
    // Whitespace-only input is ignored, and the panel stays open.
    const QString text = typedText().trimmed();
    if (text.isEmpty())
        return;
    auto self = shared_from_this(); // the delegate may drop the dialog
    // The session is released first, so it cannot report anything after the typed result.
    session_.reset();
    setTyping(false);
    close();
    const std::optional<int> ended = std::exchange(heldEnd_, std::nullopt);
    // The typed phrase is delivered as a single, final result.
    if (auto d = delegate())
        d->onResults(text, true);
    // The end of listening comes once the panel is gone, so that whatever shows it is seen.
    if (auto d = delegate(); d && ended)
        d->onError(*ended);
}

void RecognizerDialogView::sessionResult(const QString &text, bool isLast)
{
    auto self = shared_from_this();
    if (auto d = delegate())
        d->onResults(text, isLast);
}

void RecognizerDialogView::sessionEnded(int code)
{
    auto self = shared_from_this();
    // Without an engine the panel stays for typing and the end is told when the typed phrase is
    // taken; any other end takes the panel away.
    if (code == kSpeechErrorNoEngine) {
        // A held no-engine end leaves the panel and the session as they are.
        heldEnd_ = code;
        return;
    }
    // Any other code ends the session and closes the dialog before the delegate hears the code.
    session_.reset();
    close();
    if (auto d = delegate())
        d->onError(code);
}

} // namespace plat
