#pragma once

#include "news/ForumTableViewCell.h"
#include "platform/core/Json.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"
#include "platform/core/StringConstant.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <vector>

// Where every part of a forum row goes (card coordinates, except the card and the row), worked
// out from the question record, whether its reply box is open and the screen width. Heights come
// from this alone, so the list never builds a cell to measure a row.
struct ForumRowLayout {
    QRectF card;
    QRectF question;
    QRectF strip; // empty without pictures
    std::vector<QRectF> pictures;
    QRectF date;
    QRectF replyLink;
    QRectF replyArea; // empty without replies
    std::vector<QRectF> replies;
    QRectF separator, field, submit; // empty while the box is closed
    double rowHeight = 0;

    static ForumRowLayout forRecord(const plat::JsonValue &record, bool open, double width);
};

// The forum "论坛" of a school or district: six sample questions with their pictures and the
// property management's answers. "回复" opens a reply box in its row, "提交" closes it; several
// rows may be open. Nothing is sent: a reply is neither shown nor kept. The right button opens
// the question form. The keyboard manager is switched on each time the forum appears.
class ForumViewController : public FuUIViewViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate,
                            public ForumTableViewCellDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"forumCell";

    ForumViewController();
    ~ForumViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The right button's action: pushes the question form.
    void publishYourNeed();

    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_; }
    const QList<plat::JsonValue> &dataArray() const { return dataArray_; }
    // "0" closed, "1" open, per row.
    const QStringList &replyStates() const { return replyStates_; }

    // The six sample questions.
    static QList<plat::JsonValue> sampleQuestions();

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

    void replyTheQuestion(ForumTableViewCell &cell) override;
    void submiteTheReply(const QString &text, ForumTableViewCell &cell) override;
    void replyTextDidChange(ForumTableViewCell &cell) override;

private:
    void setReplyState(ForumTableViewCell &cell, bool open);

    QList<plat::JsonValue> dataArray_;
    QStringList replyStates_;
    // What is typed in each row's field, so that a row drawn again in any cell shows its own.
    QStringList drafts_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<plat::Button> rightButton_;
};
