#pragma once

#include "platform/view/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class PageViewController;

enum class PageViewControllerTransitionStyle { PageCurl, Scroll };
enum class PageViewControllerNavigationOrientation { Horizontal, Vertical };
enum class PageViewControllerNavigationDirection { Forward, Reverse };

// Gives the pages around the one shown; null where there is none. Held weakly.
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual ViewControllerPtr viewControllerBeforeViewController(PageViewController &, ViewController &) { return nullptr; }
    virtual ViewControllerPtr viewControllerAfterViewController(PageViewController &, ViewController &) { return nullptr; }
};

// A container that shows one page (a child controller's view filling its own) at a time. A swipe
// along its orientation (towards the start: back; away from it: on) shows the page the data source
// gives before or after, sliding; setViewControllers shows the given page at once or sliding.
// Appearance calls pass to the page shown.
class PageViewController : public ViewController {
public:
    explicit PageViewController(
        PageViewControllerTransitionStyle style = PageViewControllerTransitionStyle::PageCurl,
        PageViewControllerNavigationOrientation orientation = PageViewControllerNavigationOrientation::Horizontal);

    PageViewControllerTransitionStyle transitionStyle() const { return style_; }
    PageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource) { dataSource_ = std::move(dataSource); }

    // The page shown (one, or none before the first setViewControllers).
    std::vector<ViewControllerPtr> viewControllers() const;
    // Shows the first of `controllers` (the others are ignored, as with one page a side);
    // `completion` runs with true once it is in place.
    void setViewControllers(const std::vector<ViewControllerPtr> &controllers,
                            PageViewControllerNavigationDirection direction, bool animated,
                            std::function<void(bool finished)> completion = {});

    void viewDidLoad() override;

protected:
    std::vector<ViewControllerPtr> visibleChildren() const override;

private:
    void turn(PageViewControllerNavigationDirection direction);

    PageViewControllerTransitionStyle style_;
    PageViewControllerNavigationOrientation orientation_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    ViewControllerPtr page_;
    bool turning_ = false;
};

} // namespace plat
