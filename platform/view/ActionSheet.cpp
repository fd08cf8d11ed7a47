#include "platform/view/ActionSheet.h"

#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"

#include <QDebug>

namespace plat {

namespace {
constexpr double kSheetMargin = 8;
constexpr double kSheetButtonHeight = 44;
constexpr double kSlide = 0.3;
const QColor kSheetSeparator(200, 200, 205);
const QColor kDestructive(255, 59, 48);

std::vector<std::shared_ptr<ActionSheet>> &shown()
{
    static std::vector<std::shared_ptr<ActionSheet>> list;
    return list;
}

// The dimming layer: takes every touch; a tap on it (not on the sheet) calls `onTap`.
class DimmingView : public View {
public:
    using View::View;
    std::function<void()> onTap;
    void touchesBegan(const std::vector<Touch> &) override {}
    void touchesMoved(const std::vector<Touch> &) override {}
    void touchesCancelled(const std::vector<Touch> &) override {}
    void touchesEnded(const std::vector<Touch> &) override
    {
        if (onTap) {
            auto tap = onTap;
            tap();
        }
    }
};

// A rounded group that takes touches that miss its buttons (they do not reach the dimming).
class Group : public View {
public:
    using View::View;
    void touchesBegan(const std::vector<Touch> &) override {}
    void touchesMoved(const std::vector<Touch> &) override {}
    void touchesEnded(const std::vector<Touch> &) override {}
    void touchesCancelled(const std::vector<Touch> &) override {}
};
} // namespace

ActionSheet::ActionSheet(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : title_(title), delegate_(std::move(delegate))
{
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

ActionSheet::~ActionSheet()
{
    if (dim_)
        dim_->removeFromSuperview();
}

std::shared_ptr<ActionSheet> ActionSheet::make(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                                               const QStringList &otherButtonTitles)
{
    return std::make_shared<ActionSheet>(title, std::move(delegate), cancelButtonTitle, destructiveButtonTitle,
                                         otherButtonTitles);
}

int ActionSheet::addButtonWithTitle(const QString &title)
{
    buttons_ << title;
    return int(buttons_.size()) - 1;
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_[index] : QString();
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (i != cancel_ && i != destructive_)
            return i;
    return -1;
}

std::shared_ptr<ActionSheet> ActionSheet::currentActionSheet()
{
    auto &list = shown();
    return list.empty() ? nullptr : list.back();
}

void ActionSheet::removeAllSheets()
{
    auto list = std::move(shown());
    shown().clear();
    for (auto &sheet : list) {
        if (sheet->dim_)
            sheet->dim_->removeFromSuperview();
        sheet->visible_ = false;
    }
}

void ActionSheet::showInView(const std::shared_ptr<View> &view)
{
    if (visible_)
        return;
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window) {
        qWarning() << "ActionSheet: no window to show the sheet in";
        return;
    }
    auto self = shared_from_this();
    if (auto d = delegate_.lock())
        d->willPresentActionSheet(*this);
    build(window->bounds());
    window->addSubview(dim_);
    visible_ = true;
    shown().push_back(self);
    const QRectF end = sheet_->frame();
    sheet_->setFrame(end.translated(0, window->bounds().height() - end.top()));
    dim_->setBackgroundColor(Color::rgb(0, 0, 0, 0));
    auto sheet = sheet_, dim = dim_;
    View::animate(kSlide, 0, AnimationCurveEaseOut,
                  [&] {
                      sheet->setFrame(end);
                      dim->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
                  },
                  [self](bool) {
                      if (!self->visible_ || self->dismissing_)
                          return;
                      if (auto d = self->delegate_.lock())
                          d->didPresentActionSheet(*self);
                  });
}

void ActionSheet::build(const QRectF &screen)
{
    auto dim = std::make_shared<DimmingView>(screen);
    std::weak_ptr<ActionSheet> weak = weak_from_this();
    dim->onTap = [weak] {
        if (auto self = weak.lock())
            self->outsideTapped();
    };
    dim_ = dim;
    const double width = screen.width() - 2 * kSheetMargin;
    sheet_ = std::make_shared<View>(QRectF(kSheetMargin, 0, width, 0));

    auto makeButton = [&](const std::shared_ptr<View> &group, int index, double y) {
        auto b = Button::buttonWithType(ButtonType::System);
        b->setTitle(buttons_[index]);
        b->setTitleColor(index == destructive_ ? kDestructive : Color::systemTint());
        b->titleLabel()->setFont(index == cancel_ ? Font::boldSystemFontOfSize(20) : Font::systemFontOfSize(20));
        b->setFrame(QRectF(0, y, width, kSheetButtonHeight));
        b->setTag(index);
        b->addTarget([weak, index](Control &) {
            if (auto self = weak.lock())
                self->buttonTapped(index);
        }, ControlEventTouchUpInside);
        group->addSubview(b);
    };
    auto makeGroup = [&] {
        auto g = std::make_shared<Group>(QRectF(0, 0, width, 0));
        g->setBackgroundColor(Color::rgb(248, 248, 248, 0.98));
        g->layer().setCornerRadius(4);
        g->setClipsToBounds(true);
        return g;
    };

    double y = 0;
    auto main = makeGroup();
    double gy = 0;
    if (!title_.isEmpty()) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFontOfSize(13));
        label->setTextColor(QColor(143, 143, 143));
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(title_);
        const double h = label->sizeThatFits(QSizeF(width - 32, 0)).height();
        label->setFrame(QRectF(16, 14, width - 32, h));
        main->addSubview(label);
        gy = h + 28;
    }
    for (int i = 0; i < buttons_.size(); ++i) {
        if (i == cancel_)
            continue;
        if (gy > 0) {
            auto sep = std::make_shared<View>(QRectF(0, gy, width, 0.5));
            sep->setBackgroundColor(kSheetSeparator);
            main->addSubview(sep);
        }
        makeButton(main, i, gy);
        gy += kSheetButtonHeight;
    }
    if (gy > 0) {
        main->setFrame(QRectF(0, y, width, gy));
        sheet_->addSubview(main);
        y += gy + kSheetMargin;
    }
    if (cancel_ >= 0) {
        auto group = makeGroup();
        makeButton(group, cancel_, 0);
        group->setFrame(QRectF(0, y, width, kSheetButtonHeight));
        sheet_->addSubview(group);
        y += kSheetButtonHeight + kSheetMargin;
    }
    sheet_->setFrame(QRectF(kSheetMargin, screen.height() - y, width, y));
    dim_->addSubview(sheet_);
}

void ActionSheet::outsideTapped()
{
    if (cancel_ >= 0)
        buttonTapped(cancel_);
}

void ActionSheet::buttonTapped(int index)
{
    if (!visible_ || dismissing_)
        return;
    auto self = shared_from_this();
    if (auto d = delegate_.lock())
        d->clickedButtonAtIndex(*this, index);
    if (handler_) {
        auto handler = handler_;
        handler(*this, index);
    }
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!visible_ || dismissing_)
        return;
    auto self = shared_from_this();
    dismissing_ = true;
    if (auto d = delegate_.lock())
        d->willDismissWithButtonIndex(*this, buttonIndex);
    auto sheet = sheet_, dim = dim_;
    const double h = dim->bounds().height();
    View::animate(animated ? kSlide : 0, 0, AnimationCurveEaseIn,
                  [&] {
                      QRectF f = sheet->frame();
                      f.moveTop(h);
                      sheet->setFrame(f);
                      dim->setBackgroundColor(Color::rgb(0, 0, 0, 0));
                  },
                  [self, dim, buttonIndex](bool) {
                      dim->removeFromSuperview();
                      self->dim_.reset();
                      self->sheet_.reset();
                      self->visible_ = false;
                      self->dismissing_ = false;
                      std::erase(shown(), self);
                      if (auto d = self->delegate_.lock())
                          d->didDismissWithButtonIndex(*self, buttonIndex);
                      self->handler_ = nullptr;
                  });
}

} // namespace plat
