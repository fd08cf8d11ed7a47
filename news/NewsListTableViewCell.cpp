/*
 * Builds the news list cell: the constructor hands style and reuse identifier to the platform cell
 * and pins the content view by flexible margins on all four sides, and initWithStyle wraps that
 * constructor in a shared pointer.
 */
#include "news/NewsListTableViewCell.h"

#include "platform/view/View.h"

NewsListTableViewCell::NewsListTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
    contentView()->setAutoresizingMask(plat::FlexibleLeftMargin | plat::FlexibleRightMargin
                                       | plat::FlexibleTopMargin | plat::FlexibleBottomMargin);
}

// The factory returns a new shared cell each call; reuse is left to the table's dequeue.
std::shared_ptr<NewsListTableViewCell> NewsListTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                            const QString &reuseIdentifier)
{
    return std::make_shared<NewsListTableViewCell>(style, reuseIdentifier);
}
