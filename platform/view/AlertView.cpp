/*
 * Builds alerts that queue up and appear one at a time over a dimmed window, plus the one-line
 * text fields they can hold. show appends to the shared queue, and presentFront presents the front
 * alert unless it is already up. buildPanel stacks the title, message, fields and buttons in a
 * centred box. setShown, setGone and tell override ModalPrompt's hooks for the fade and scale, the
 * removal and the delegate calls. displayOrder decides where each button index is drawn, apart
 * from the indexes callers see.
 */
#include "platform/view/AlertView.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"

#include <QDebug>
#include <QGraphicsProxyWidget>
#include <QLineEdit>

#include <deque>

namespace plat {

namespace {
constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kFade = 0.2;
const QColor kSeparator(200, 200, 205);

// The alerts shown or waiting their turn; the front one is on screen.
std::deque<std::shared_ptr<ModalPrompt>> &queue()
{
    static std::deque<std::shared_ptr<ModalPrompt>> q;
    return q;
}

std::shared_ptr<Window> targetWindow()
{
    // The key window, else the last in the window list; null only when there is no window at all.
    if (auto w = Window::keyWindow())
        return w;
    auto all = Window::allWindows();
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<View> line(const QRectF &frame)
{
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(kSeparator);
    // Separators take no touches, so a tap on one is not swallowed above a button.
    v->setUserInteractionEnabled(false);
    return v;
}
} // namespace

// --- text input ----------------------------------------------------------------------------------

AlertTextInput::AlertTextInput(bool secure) : View(QRectF(0, 0, 238, 26))
{
    editor_ = new QLineEdit;
    editor_->setFrame(false);
    editor_->setFont(Font::systemFontOfSize(14));
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    editor_->setAttribute(Qt::WA_TranslucentBackground);
    editor_->setStyleSheet(QStringLiteral("background: transparent;"));
    editor_->resize(230, 26);
    // The Qt line editor sits inside the view's graphics item through a proxy, which takes
    // ownership of it. The editor is 230 wide, inset 4 in the 238 view, leaving a margin on both
    // sides.
    auto *proxy = new QGraphicsProxyWidget(item());
    proxy->setWidget(editor_);
    proxy->setPos(4, 0);
    setBackgroundColor(Color::whiteColor());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(kSeparator);
    setForwardsMouseToItems(true);
}

QString AlertTextInput::text() const { return editor_->text(); }
void AlertTextInput::setText(const QString &text) { editor_->setText(text); }
QString AlertTextInput::placeholder() const { return editor_->placeholderText(); }
void AlertTextInput::setPlaceholder(const QString &placeholder) { editor_->setPlaceholderText(placeholder); }
bool AlertTextInput::isSecureTextEntry() const { return editor_->echoMode() == QLineEdit::Password; }
void AlertTextInput::setSecureTextEntry(bool secure)
{
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

// --- alert -----------------------------------------------------------------------------------------

AlertView::AlertView(const QString &title, const QString &message, std::weak_ptr<AlertViewDelegate> delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : ModalPrompt(queue(), {kFade, AnimationCurveEaseOut, AnimationCurveEaseInOut}, title), message_(message),
      delegate_(std::move(delegate))
{
    // When given, the cancel button is index 0, and the other buttons follow from 1.
    if (!cancelButtonTitle.isNull()) {
        buttons_ << cancelButtonTitle;
        cancel_ = 0;
    }
    buttons_ << otherButtonTitles;
}

std::shared_ptr<AlertView> AlertView::make(const QString &title, const QString &message,
                                           std::weak_ptr<AlertViewDelegate> delegate, const QString &cancelButtonTitle,
                                           const QStringList &otherButtonTitles)
{
    return std::make_shared<AlertView>(title, message, std::move(delegate), cancelButtonTitle, otherButtonTitles);
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    style_ = style;
    // Setting any style discards the earlier fields along with their text.
    inputs_.clear();
    switch (style) {
    case AlertViewStyle::Default: break;
    case AlertViewStyle::SecureTextInput: inputs_.push_back(std::make_shared<AlertTextInput>(true)); break;
    case AlertViewStyle::PlainTextInput: inputs_.push_back(std::make_shared<AlertTextInput>(false)); break;
    case AlertViewStyle::LoginAndPasswordInput:
        inputs_.push_back(std::make_shared<AlertTextInput>(false));
        inputs_.push_back(std::make_shared<AlertTextInput>(true));
        inputs_[0]->setPlaceholder(QStringLiteral("登录"));
        inputs_[1]->setPlaceholder(QStringLiteral("密码"));
        break;
    }
}

void AlertView::setHandler(Handler handler)
{
    if (!handler)
        return setButtonHandler(nullptr);
    setButtonHandler([this, handler = std::move(handler)](int index) { handler(*this, index); });
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (i != cancel_)
            return i;
    return -1;
}

std::shared_ptr<AlertTextInput> AlertView::textFieldAtIndex(int index) const
{
    return index >= 0 && index < int(inputs_.size()) ? inputs_[index] : nullptr;
}

std::shared_ptr<AlertView> AlertView::currentAlert()
{
    auto &q = queue();
    // An alert still waiting in the queue is not current; only a front alert that is on screen
    // counts.
    return q.empty() || !q.front()->isVisible() ? nullptr : std::static_pointer_cast<AlertView>(q.front());
}

int AlertView::pendingAlertCount() { return int(queue().size()); }

void AlertView::removeAllAlerts() { removeAll(queue()); }

std::vector<int> AlertView::displayOrder() const
{
    std::vector<int> order;
    const int n = numberOfButtons();
    // Two buttons with a cancel put cancel on the left. Otherwise cancel goes last: cancel plus A
    // and B give order 1, 2, 0, drawing A, B, then Cancel at the bottom.
    if (n == 2 && cancel_ >= 0) {
        order = {cancel_, cancel_ == 0 ? 1 : 0};
        return order;
    }
    for (int i = 0; i < n; ++i)
        if (i != cancel_)
            order.push_back(i);
    if (cancel_ >= 0)
        order.push_back(cancel_);
    return order;
}

void AlertView::show()
{
    // Returns at once when isInLine() holds, queuing nothing.
    if (isInLine())
        return;
    queue().push_back(shared_from_this());
    presentFront();
}

void AlertView::presentFront()
{
    auto &q = queue();
    // Does nothing while the front alert is already up, so a new alert waits its turn. With no
    // window, the front alert is dropped and the next one tried; the window search gives the same
    // answer each time, so every waiting alert is dropped, with one warning each.
    while (!q.empty() && !q.front()->isVisible()) {
        if (auto window = targetWindow()) {
            std::static_pointer_cast<AlertView>(q.front())->present(window);
            return;
        }
        qWarning() << "AlertView: no window to show the alert in";
        q.pop_front();
    }
}

// The layer's colour fades rather than the layer, which would take no touches while clear.
void AlertView::setShown(bool shown)
{
    dimmingView()->setBackgroundColor(Color::rgb(0, 0, 0, shown ? 0.4 : 0));
    panel()->setAlpha(shown ? 1 : 0);
    // A hidden panel is scaled to 1.2, so showing it shrinks it to full size as it fades in.
    panel()->setTransform(shown ? QTransform() : transformMakeScale(1.2, 1.2));
}

void AlertView::setGone()
{
    dimmingView()->setBackgroundColor(Color::rgb(0, 0, 0, 0));
    // Unlike setShown(false), this leaves the panel's scale as it is and only clears the panel and
    // the dimming.
    panel()->setAlpha(0);
}

void AlertView::tell(Event event, int buttonIndex)
{
    auto d = delegate_.lock();
    if (!d)
        return;
    switch (event) {
    case Event::WillPresent: d->willPresentAlertView(*this); break;
    case Event::DidPresent: d->didPresentAlertView(*this); break;
    case Event::Clicked: d->clickedButtonAtIndex(*this, buttonIndex); break;
    case Event::WillDismiss: d->willDismissWithButtonIndex(*this, buttonIndex); break;
    case Event::DidDismiss: d->didDismissWithButtonIndex(*this, buttonIndex); break;
    }
}

std::shared_ptr<View> AlertView::buildPanel(const QRectF &screen)
{
    auto box = std::make_shared<View>(QRectF(0, 0, kBoxWidth, 100));
    box->setBackgroundColor(Color::rgb(248, 248, 248, 0.98));
    box->layer().setCornerRadius(7);
    box->setClipsToBounds(true);

    double y = 20;
    const double textWidth = kBoxWidth - 32;
    if (!title().isEmpty()) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::boldSystemFontOfSize(17));
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(title());
        const QSizeF size = label->sizeThatFits(QSizeF(textWidth, 0));
        label->setFrame(QRectF(16, y, textWidth, size.height()));
        box->addSubview(label);
        // Leaves 4 points between text blocks; the message below is capped at 320 high.
        y += size.height() + 4;
    }
    if (!message_.isEmpty()) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFontOfSize(14));
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(message_);
        const double height = std::min(label->sizeThatFits(QSizeF(textWidth, 0)).height(), 320.0);
        label->setFrame(QRectF(16, y, textWidth, height));
        box->addSubview(label);
        y += height + 4;
    }
    for (auto &input : inputs_) {
        y += 8;
        input->setFrame(QRectF(16, y, textWidth, 26));
        box->addSubview(input);
        y += 26;
    }
    y += 16;

    const auto order = displayOrder();
    auto makeButton = [&](int index, const QRectF &frame) {
        auto b = Button::buttonWithType(ButtonType::System);
        b->setTitle(buttons_[index]);
        b->setTitleColor(Color::systemTint());
        b->titleLabel()->setFont(index == cancel_ ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        b->setFrame(frame);
        b->setTag(index);
        // Each button holds the alert weakly, so the box the alert builds keeps no strong
        // reference back to it.
        std::weak_ptr<ModalPrompt> weak = weak_from_this();
        b->addTarget([weak, index](Control &) {
            if (auto self = std::static_pointer_cast<AlertView>(weak.lock()))
                self->buttonTapped(index);
        }, ControlEventTouchUpInside);
        box->addSubview(b);
    };
    // Two buttons go side by side, split by a vertical line; any other count stacks full-width
    // rows, each under its own separator.
    if (order.size() == 2) {
        box->addSubview(line(QRectF(0, y, kBoxWidth, 0.5)));
        box->addSubview(line(QRectF(kBoxWidth / 2, y, 0.5, kButtonHeight)));
        makeButton(order[0], QRectF(0, y, kBoxWidth / 2, kButtonHeight));
        makeButton(order[1], QRectF(kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (int index : order) {
            box->addSubview(line(QRectF(0, y, kBoxWidth, 0.5)));
            makeButton(index, QRectF(0, y, kBoxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    // Example: a title 21 high, no message, no fields and two buttons give y = 20 + 25 + 16 + 44 =
    // 105, so the box is 105 high and centred. With fields, the box sits 80 higher than centred
    // but never above 20.
    const double top = inputs_.empty() ? (screen.height() - y) / 2 : std::max(20.0, (screen.height() - y) / 2 - 80);
    box->setFrame(QRectF((screen.width() - kBoxWidth) / 2, top, kBoxWidth, y));
    // Flexible margins on every side let the box keep its centred place as its superview changes
    // size.
    box->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    return box;
}

} // namespace plat
