#pragma once

#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"

#include <memory>

class ForumTableViewCell;

// What a forum row tells its list; both optional.
class ForumTableViewCellDelegate {
public:
    virtual ~ForumTableViewCellDelegate() = default;
    // "回复" was tapped in the row.
    virtual void replyTheQuestion(ForumTableViewCell &cell) { (void)cell; }
    // "提交" was tapped, with the reply field's text (" " when it was empty).
    virtual void submiteTheReply(const QString &text, ForumTableViewCell &cell)
    {
        (void)text;
        (void)cell;
    }
    // The person changed the text of the row's reply field.
    virtual void replyTextDidChange(ForumTableViewCell &cell) { (void)cell; }
};

// A forum question on a card: the question, a picture strip, the date and the "回复" link, the
// replies, and an inline reply box (separator, field and "提交") that the list opens and closes
// by giving it frames. The list lays the parts out; the cell only builds them.
class ForumTableViewCell : public plat::TableViewCell, public plat::TextFieldDelegate {
public:
    ForumTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<ForumTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                             const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> bgView() const { return bgView_; }
    std::shared_ptr<plat::Label> askLabel() const { return askLabel_; }
    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<plat::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<plat::Label> replyButton() const { return replyButton_; }
    std::shared_ptr<plat::ScrollView> replyScrollView() const { return replyScrollView_; }
    std::shared_ptr<plat::ImageView> lineImgView() const { return lineImgView_; }
    std::shared_ptr<plat::TextField> replyTextView() const { return replyTextView_; }
    std::shared_ptr<plat::Button> submiteButto() const { return submiteButto_; }
    std::shared_ptr<ForumTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ForumTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // The row the cell was last drawn for (-1 before its first).
    int shownRow() const { return shownRow_; }
    void setShownRow(int row) { shownRow_ = row; }

    // The "回复" label's and the "提交" button's actions.
    void replyButtonClicl();
    void submiteButtonClicl();

    bool textFieldShouldReturn(plat::TextField &textField) override;

private:
    void build();

    std::shared_ptr<plat::ImageView> bgView_;
    std::shared_ptr<plat::Label> askLabel_;
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<plat::Label> timeLabel_;
    std::shared_ptr<plat::Label> replyButton_;
    std::shared_ptr<plat::ScrollView> replyScrollView_;
    std::shared_ptr<plat::ImageView> lineImgView_;
    std::shared_ptr<plat::TextField> replyTextView_;
    std::shared_ptr<plat::Button> submiteButto_;
    std::weak_ptr<ForumTableViewCellDelegate> delegate_;
    int shownRow_ = -1;
};
