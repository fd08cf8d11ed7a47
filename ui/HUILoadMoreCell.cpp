/*
 * A list footer cell whose loading state is its spinner's animation. startLoadMore and
 * stopLoadMore run the animation, then the matching callback, and prepareForReuse stops a running
 * load before the cell is reused.
 */
#include "ui/HUILoadMoreCell.h"

#include "platform/view/Color.h"

HUILoadMoreCell::HUILoadMoreCell(const QString &reuseIdentifier)
    : plat::TableViewCell(plat::TableViewCellStyle::Default, reuseIdentifier)
{
    setBackgroundColor(plat::Color::clearColor());
    setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    // Created here, but added to the content view only by initWithReuseIdentifier.
    loadingView_ = std::make_shared<plat::ActivityIndicatorView>(plat::ActivityIndicatorView::Style::Gray);
}

HUILoadMoreCell::~HUILoadMoreCell()
{
    // Without the stop callback: whoever set it may be going too.
    if (loadingView_)
        loadingView_->stopAnimating();
}

std::shared_ptr<HUILoadMoreCell> HUILoadMoreCell::initWithReuseIdentifier(const QString &reuseIdentifier)
{
    auto cell = std::make_shared<HUILoadMoreCell>(reuseIdentifier);
    auto &spinner = cell->loadingView_;
    spinner->sizeToFit();
    // The centre x is half the spinner's width plus 50, so its left edge sits 50 points in; a
    // 20-point spinner is centred at 60. The fixed left margin keeps it there as the cell resizes.
    spinner->setCenter(QPointF(spinner->bounds().width() / 2 + 50, cell->bounds().height() / 2));
    spinner->setAutoresizingMask(plat::FlexibleRightMargin | plat::FlexibleTopMargin | plat::FlexibleBottomMargin);
    cell->contentView()->addSubview(spinner);
    return cell;
}

std::shared_ptr<HUILoadMoreCell> HUILoadMoreCell::initWithStyle(plat::TableViewCellStyle, const QString &reuseIdentifier)
{
    return initWithReuseIdentifier(reuseIdentifier);
}

void HUILoadMoreCell::startLoadMore()
{
    // The callback runs after the spinner starts, so it sees _isLoading as true.
    startLoadingAnimation();
    if (started_)
        started_();
}

void HUILoadMoreCell::stopLoadMore()
{
    stopLoadingAnimation();
    if (stopped_)
        stopped_();
}

void HUILoadMoreCell::startLoadingAnimation() { loadingView_->startAnimating(); }

void HUILoadMoreCell::stopLoadingAnimation() { loadingView_->stopAnimating(); }

bool HUILoadMoreCell::_isLoading() const { return loadingView_->isAnimating(); }

void HUILoadMoreCell::prepareForReuse()
{
    if (_isLoading())
        stopLoadMore();
    // The base resets selection and highlight, which a reused row should not carry over.
    plat::TableViewCell::prepareForReuse();
}
