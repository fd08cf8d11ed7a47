#pragma once

#include "platform/view/ActivityIndicatorView.h"
#include "platform/view/TableViewCell.h"

#include <functional>
#include <memory>

// The last row of a list while the next page loads: a grey spinner 50 points from the left,
// vertically centred; start and stop are reported through the two callbacks. Make it with
// initWithReuseIdentifier (the spinner is added once the cell exists).
class HUILoadMoreCell : public plat::TableViewCell {
public:
    explicit HUILoadMoreCell(const QString &reuseIdentifier);
    ~HUILoadMoreCell() override;
    static std::shared_ptr<HUILoadMoreCell> initWithReuseIdentifier(const QString &reuseIdentifier);
    // The style is ignored.
    static std::shared_ptr<HUILoadMoreCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    const std::function<void()> &loadMoreOperationDidStartedBlock() const { return started_; }
    void setLoadMoreOperationDidStartedBlock(std::function<void()> block) { started_ = std::move(block); }
    const std::function<void()> &loadMoreOperationDidStoppedBlock() const { return stopped_; }
    void setLoadMoreOperationDidStoppedBlock(std::function<void()> block) { stopped_ = std::move(block); }
    std::shared_ptr<plat::ActivityIndicatorView> loadingView() const { return loadingView_; }

    void startLoadMore();
    void stopLoadMore();
    void startLoadingAnimation();
    void stopLoadingAnimation();
    bool _isLoading() const;
    // Stops a running load (reporting the stop) before the cell is shown again.
    void prepareForReuse() override;

private:
    std::function<void()> started_;
    std::function<void()> stopped_;
    std::shared_ptr<plat::ActivityIndicatorView> loadingView_;
};
