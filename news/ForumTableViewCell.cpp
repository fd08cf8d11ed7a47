/*
 * Builds the forum card's subviews once, inside a background image view, and routes their events
 * to the delegate. initWithStyle creates the shared cell before calling build, so the weak and
 * shared self references that build takes refer to that owner. Most parts start with empty frames;
 * the list controller sizes and places them for each row. The "回复" label, the "提交" button and
 * every edit of the reply field reach the delegate through a weak reference to the cell. The cell
 * is also the field's own delegate, which lets it dismiss the keyboard on return.
 */
#include "news/ForumTableViewCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"

ForumTableViewCell::ForumTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<ForumTableViewCell> ForumTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier)
{
    auto cell = std::make_shared<ForumTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void ForumTableViewCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const QColor grey = plat::Color::rgb(145, 146, 148);
    setBackgroundColor(plat::Color::clearColor());
    auto weak = weakSelf(this);

    // The card and the question label start with height 0; the list gives them their real frames
    // for each row.
    bgView_ = std::make_shared<plat::ImageView>(QRectF(5, 5, w - 10, 0));
    bgView_->setImage(plat::Image::named(QStringLiteral("bbs_bg")));
    // Enabled so that the label, field and button placed inside the card can take touches.
    bgView_->setUserInteractionEnabled(true);
    addSubview(bgView_);

    askLabel_ = std::make_shared<plat::Label>(QRectF(10, 8, w - 30, 0));
    askLabel_->setBackgroundColor(plat::Color::clearColor());
    askLabel_->setTextAlignment(plat::TextAlignment::Left);
    askLabel_->setFont(plat::Font::systemFontOfSize(13));
    bgView_->addSubview(askLabel_);

    // The picture strip and the reply area are left empty here; the list fills them with subviews
    // for each row and clears them on reuse.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF());
    bgView_->addSubview(scrollView_);

    timeLabel_ = std::make_shared<plat::Label>(QRectF());
    timeLabel_->setBackgroundColor(plat::Color::clearColor());
    timeLabel_->setTextAlignment(plat::TextAlignment::Left);
    timeLabel_->setFont(plat::Font::systemFontOfSize(13));
    timeLabel_->setTextColor(grey);
    bgView_->addSubview(timeLabel_);

    replyButton_ = std::make_shared<plat::Label>(QRectF());
    replyButton_->setBackgroundColor(plat::Color::clearColor());
    replyButton_->setTextAlignment(plat::TextAlignment::Right);
    replyButton_->setFont(plat::Font::systemFontOfSize(13));
    replyButton_->setTextColor(grey);
    replyButton_->setText(QStringLiteral("回复"));
    replyButton_->setUserInteractionEnabled(true);
    // The label is made tappable with a tap gesture, which is why user interaction is enabled just
    // above. The weak capture keeps the recognizer from holding the cell alive.
    replyButton_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->replyButtonClicl();
    }));
    bgView_->addSubview(replyButton_);

    replyScrollView_ = std::make_shared<plat::ScrollView>(QRectF());
    bgView_->addSubview(replyScrollView_);

    lineImgView_ = std::make_shared<plat::ImageView>(QRectF());
    lineImgView_->setImage(plat::Image::named(QStringLiteral("line")));
    bgView_->addSubview(lineImgView_);

    replyTextView_ = std::make_shared<plat::TextField>(QRectF());
    replyTextView_->setDelegate(sharedSelf(this));
    replyTextView_->layer().setBorderWidth(0.5);
    replyTextView_->layer().setBorderColor(grey);
    // Each change is reported so that the list can store the text for the row this cell shows, and
    // put it back when the row is drawn again in any cell.
    replyTextView_->addTarget([weak](plat::Control &) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto d = self->delegate_.lock())
            d->replyTextDidChange(*self);
    }, plat::ControlEventEditingChanged);
    bgView_->addSubview(replyTextView_);

    submiteButto_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    submiteButto_->setTitle(QStringLiteral("提交"), plat::ControlStateNormal);
    submiteButto_->setBackgroundColor(plat::Color::rgb(175, 175, 175));
    submiteButto_->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    submiteButto_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->submiteButtonClicl();
    }, plat::ControlEventTouchUpInside);
    bgView_->addSubview(submiteButto_);
}

void ForumTableViewCell::replyButtonClicl()
{
    if (auto d = delegate_.lock())
        d->replyTheQuestion(*this);
}

void ForumTableViewCell::submiteButtonClicl()
{
    // The text is read before the delegate runs, because the delegate may clear the field while
    // handling the submit.
    const QString text = replyTextView_->text();
    // An empty field is sent as a single space, so the delegate never receives an empty string.
    if (auto d = delegate_.lock())
        d->submiteTheReply(text.isEmpty() ? QStringLiteral(" ") : text, *this);
}

bool ForumTableViewCell::textFieldShouldReturn(plat::TextField &textField)
{
    // Return dismisses the keyboard and lets the field accept the return.
    textField.resignFirstResponder();
    return true;
}
