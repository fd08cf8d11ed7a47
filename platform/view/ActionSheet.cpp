/*
 * Builds and drives the action sheet on top of ModalPrompt. The constructor fixes the button
 * order, showInView finds a window and hands it to present, and buildPanel lays out the button
 * groups. setShown, tell and dimmingTapped override ModalPrompt's hooks for the slide, the
 * delegate calls and a tap outside. All sheets share the shown() list, which each one passes to
 * the base at construction.
 */
#include "platform/view/ActionSheet.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/TouchSink.h"
#include "platform/view/Window.h"

#include <QDebug>

namespace plat {

namespace {
constexpr double kSheetMargin = 8;
constexpr double kSheetButtonHeight = 44;
constexpr double kSlide = 0.3;
const QColor kSheetSeparator(200, 200, 205);
const QColor kDestructive(255, 59, 48);

// The sheets up, in the order they were shown.
std::deque<std::shared_ptr<ModalPrompt>> &shown()
{
    // Shared by every ActionSheet, and only ActionSheet's constructor passes it to ModalPrompt, so
    // entries can be cast back to ActionSheet.
    static std::deque<std::shared_ptr<ModalPrompt>> list;
    return list;
}
} // namespace

ActionSheet::ActionSheet(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : ModalPrompt(shown(), {kSlide, AnimationCurveEaseOut, AnimationCurveEaseIn}, title), delegate_(std::move(delegate))
{
    // A null title means no button, while an empty but non-null title still makes one. Example:
    // destructive Delete, others A and B, and cancel Cancel give destructive_ 0, A 1, B 2 and
    // cancel_ 3.
    if (!destructiveButtonTitle.isNull()) {
        destructive_ = int(buttons_.size());
        buttons_ << destructiveButtonTitle;
    }
    buttons_ << otherButtonTitles;
    if (!cancelButtonTitle.isNull()) {
        cancel_ = int(buttons_.size());
        buttons_ << cancelButtonTitle;
    }
}

std::shared_ptr<ActionSheet> ActionSheet::make(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                                               const QStringList &otherButtonTitles)
{
    return std::make_shared<ActionSheet>(title, std::move(delegate), cancelButtonTitle, destructiveButtonTitle,
                                         otherButtonTitles);
}

void ActionSheet::setHandler(Handler handler)
{
    if (!handler)
        return setButtonHandler(nullptr);
    // Wrapped so the handler receives the sheet itself along with the index; a null handler clears
    // the one set in the base.
    setButtonHandler([this, handler = std::move(handler)](int index) { handler(*this, index); });
}

int ActionSheet::firstOtherButtonIndex() const
{
    // Returns -1 when every button is the cancel or the destructive one.
    for (int i = 0; i < buttons_.size(); ++i)
        if (i != cancel_ && i != destructive_)
            return i;
    return -1;
}

std::shared_ptr<ActionSheet> ActionSheet::currentActionSheet()
{
    auto &list = shown();
    return list.empty() ? nullptr : std::static_pointer_cast<ActionSheet>(list.back());
}

void ActionSheet::removeAllSheets() { removeAll(shown()); }

void ActionSheet::showInView(const std::shared_ptr<View> &view)
{
    // A sheet that is already up is not presented again.
    if (isVisible())
        return;
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window) {
        qWarning() << "ActionSheet: no window to show the sheet in";
        return;
    }
    present(window);
}

void ActionSheet::setShown(bool shown)
{
    // Risen to the bottom of the window, or just below it.
    auto sheet = panel();
    const double h = dimmingView()->bounds().height();
    QRectF f = sheet->frame();
    // moveBottom puts the sheet's bottom edge on the window's bottom, and moveTop puts its top
    // there, just out of view. The dimming's alpha goes to 0.4 or 0 along with it.
    if (shown)
        f.moveBottom(h);
    else
        f.moveTop(h);
    sheet->setFrame(f);
    dimmingView()->setBackgroundColor(Color::rgb(0, 0, 0, shown ? 0.4 : 0));
}

void ActionSheet::tell(Event event, int buttonIndex)
{
    auto d = delegate_.lock();
    if (!d)
        return;
    switch (event) {
    case Event::WillPresent: d->willPresentActionSheet(*this); break;
    case Event::DidPresent: d->didPresentActionSheet(*this); break;
    case Event::Clicked: d->clickedButtonAtIndex(*this, buttonIndex); break;
    case Event::WillDismiss: d->willDismissWithButtonIndex(*this, buttonIndex); break;
    case Event::DidDismiss: d->didDismissWithButtonIndex(*this, buttonIndex); break;
    }
}

std::shared_ptr<View> ActionSheet::buildPanel(const QRectF &screen)
{
    // Buttons hold the sheet only weakly, so the panel the sheet keeps does not keep the sheet
    // alive through their targets.
    std::weak_ptr<ModalPrompt> weak = weak_from_this();
    const double width = screen.width() - 2 * kSheetMargin;
    auto sheet = std::make_shared<View>(QRectF(kSheetMargin, 0, width, 0));

    auto makeButton = [&](const std::shared_ptr<View> &group, int index, double y) {
        auto b = Button::buttonWithType(ButtonType::System);
        b->setTitle(buttons_[index]);
        b->setTitleColor(index == destructive_ ? kDestructive : Color::systemTint());
        b->titleLabel()->setFont(index == cancel_ ? Font::boldSystemFontOfSize(20) : Font::systemFontOfSize(20));
        b->setFrame(QRectF(0, y, width, kSheetButtonHeight));
        b->setTag(index);
        b->addTarget([weak, index](Control &) {
            if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock()))
                self->buttonTapped(index);
        }, ControlEventTouchUpInside);
        group->addSubview(b);
    };
    // A rounded group that takes touches that miss its buttons (they do not reach the dimming).
    auto makeGroup = [&] {
        auto g = std::make_shared<TouchSink>(QRectF(0, 0, width, 0));
        g->setBackgroundColor(Color::rgb(248, 248, 248, 0.98));
        g->layer().setCornerRadius(4);
        g->setClipsToBounds(true);
        return g;
    };

    double y = 0;
    auto main = makeGroup();
    double gy = 0;
    if (!title().isEmpty()) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFontOfSize(13));
        label->setTextColor(QColor(143, 143, 143));
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(title());
        const double h = label->sizeThatFits(QSizeF(width - 32, 0)).height();
        label->setFrame(QRectF(16, 14, width - 32, h));
        main->addSubview(label);
        // Leaves 14 above and 14 below the title label.
        gy = h + 28;
    }
    for (int i = 0; i < buttons_.size(); ++i) {
        // The cancel button is skipped here and built in its own group below.
        if (i == cancel_)
            continue;
        // A separator goes above every button except one at the very top of the group, which has
        // no title or button above it.
        if (gy > 0) {
            auto sep = std::make_shared<View>(QRectF(0, gy, width, 0.5));
            sep->setBackgroundColor(kSheetSeparator);
            main->addSubview(sep);
        }
        makeButton(main, i, gy);
        gy += kSheetButtonHeight;
    }
    // gy stays 0 when there is no title and cancel is the only button; the main group is then left
    // out.
    if (gy > 0) {
        main->setFrame(QRectF(0, y, width, gy));
        sheet->addSubview(main);
        y += gy + kSheetMargin;
    }
    if (cancel_ >= 0) {
        auto group = makeGroup();
        makeButton(group, cancel_, 0);
        group->setFrame(QRectF(0, y, width, kSheetButtonHeight));
        sheet->addSubview(group);
        y += kSheetButtonHeight + kSheetMargin;
    }
    // y ends with one margin under the last group, so the sheet sits that far above the screen's
    // bottom. Example with no title, Delete, A and Cancel: main is 88 high, the cancel group
    // starts at 96, y is 148, and the sheet's top is the screen height minus 148.
    sheet->setFrame(QRectF(kSheetMargin, screen.height() - y, width, y));
    return sheet;
}

void ActionSheet::dimmingTapped()
{
    // With no cancel button, a tap on the dimming does nothing.
    if (cancel_ >= 0)
        buttonTapped(cancel_);
}

} // namespace plat
