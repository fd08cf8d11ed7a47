/*
 * Drives the search mode of a contents view from a search bar. The bar's begin-editing, text and
 * cancel notifications arrive through the observer hooks and become calls to setActive, which
 * flips the active flag, brackets the change with the delegate's will/did calls and then calls
 * update. update rebuilds the overlays from the current state on every call: a dimming view and,
 * while the bar has text, the lazily made results view over the part of the contents below the
 * bar. While active it also raises the bar above its siblings, keeping the old index in barDepth_
 * so deactivation can put the bar back.
 */
#include "platform/view/SearchDisplayController.h"

#include "platform/view/TouchSink.h"

#include <algorithm>

namespace plat {

std::shared_ptr<SearchDisplayController> SearchDisplayController::make(const std::shared_ptr<SearchBar> &searchBar,
                                                                       const std::shared_ptr<View> &contentsView)
{
    // The controller must be owned by a shared_ptr, because update captures weak_from_this and
    // setActive and textDidChange call shared_from_this.
    auto c = std::make_shared<SearchDisplayController>();
    c->bar_ = searchBar;
    c->contents_ = contentsView;
    // Without a bar no editing notifications arrive, and only explicit setActive calls drive the
    // controller.
    if (searchBar)
        searchBar->addObserver(c);
    return c;
}

std::shared_ptr<View> SearchDisplayController::searchResultsView()
{
    // The view is made once and kept; a factory that returns null is simply asked again on the
    // next call.
    if (!results_ && factory_)
        results_ = factory_();
    return results_;
}

QRectF SearchDisplayController::coveredRect() const
{
    auto contents = contents_.lock();
    auto bar = bar_.lock();
    // If the contents view is gone, the result is an empty rect, so the overlays get no area.
    if (!contents)
        return QRectF();
    const QRectF b = contents->bounds();
    double top = b.top();
    // Only a bar that is the contents view or lies inside it moves the top down. Example: contents
    // 320x480 with the bar's bottom at 44 gives 0,44,320x436. The max keeps the height at zero
    // when the bar's bottom is below the contents.
    if (bar && (bar.get() == contents.get() || bar->isDescendantOfView(contents.get())))
        top = bar->convertRectToView(bar->bounds(), contents.get()).bottom();
    return QRectF(b.left(), top, b.width(), std::max(0.0, b.bottom() - top));
}

void SearchDisplayController::update()
{
    auto contents = contents_.lock();
    auto bar = bar_.lock();
    const bool hasText = bar && !bar->text().isEmpty();
    // A bar inside another view (a table's header) is raised above its siblings while searching,
    // so a table's section index does not cover its "取消"; it goes back to its place after.
    auto home = bar ? bar->superview() : nullptr;
    // Inactive, or the contents view is gone: remove both overlays and return the bar to its
    // recorded place among its siblings.
    if (!active_ || !contents) {
        if (dimming_)
            dimming_->removeFromSuperview();
        if (results_)
            results_->removeFromSuperview();
        if (home && barDepth_ >= 0 && home != contents) {
            // Taking the min with the last index keeps the recorded place in range if siblings
            // were removed during the search.
            home->insertSubview(bar, std::min(barDepth_, int(home->subviews().size()) - 1));
            home->setNeedsLayout();
        }
        // -1 means "not raised", so the next activation records the bar's place afresh.
        barDepth_ = -1;
        return;
    }
    // The barDepth_ < 0 test records the place only once, so later updates (one per text change)
    // do not overwrite it with the front position.
    if (home && home != contents && barDepth_ < 0) {
        const auto &siblings = home->subviews();
        barDepth_ = int(std::find(siblings.begin(), siblings.end(), bar) - siblings.begin());
        home->bringSubviewToFront(bar);
        home->setNeedsLayout(); // a table lays its index out below the raised bar
    }
    const QRectF area = coveredRect();
    if (!dimming_) {
        // The dark cover over the contents while searching with no text; a tap on it ends the search.
        auto dim = std::make_shared<TapSink>();
        dim->setBackgroundColor(QColor(0, 0, 0, 100));
        // A weak capture avoids a cycle, since the controller owns dimming_ and dimming_ owns this
        // closure.
        std::weak_ptr<SearchDisplayController> weak = weak_from_this();
        dim->onTap = [weak] {
            if (auto self = weak.lock()) {
                if (auto b = self->searchBar())
                    b->resignFirstResponder();
                self->setActive(false, true);
            }
        };
        dimming_ = dim;
    }
    // The frame is set on every update, so the cover follows the bar and the contents when their
    // geometry changes.
    dimming_->setFrame(area);
    if (!dimming_->superview())
        contents->addSubview(dimming_);
    // With empty text no results view is made, and only the dimming cover shows. The results are
    // added after the dimming view, so they lie above it.
    auto results = hasText ? searchResultsView() : nullptr;
    if (results) {
        results->setFrame(area);
        // A view that is already a child is only brought to the front, which keeps the order
        // dimming, results, bar.
        if (results->superview() != contents)
            contents->addSubview(results);
        else
            contents->bringSubviewToFront(results);
    } else if (results_) {
        results_->removeFromSuperview();
    }
    // The bar stays above the covers.
    if (bar && bar->superview() == contents)
        contents->bringSubviewToFront(bar);
}

void SearchDisplayController::setActive(bool active, bool animated)
{
    // Repeated calls with the same value do nothing, so each delegate will/did pair fires once per
    // real transition.
    if (active == active_)
        return;
    // Holds a strong reference for the whole call, in case a delegate callback drops the others.
    auto self = shared_from_this();
    auto bar = bar_.lock();
    auto d = delegate();
    if (active) {
        if (d)
            d->searchDisplayControllerWillBeginSearch(*this);
        // The flag is set after the will-begin call, so that call still sees the controller
        // inactive, and before update, so the overlays get built.
        active_ = true;
        if (bar)
            bar->setShowsCancelButton(true, animated);
        update();
        if (d)
            d->searchDisplayControllerDidBeginSearch(*this);
    } else {
        if (d)
            d->searchDisplayControllerWillEndSearch(*this);
        active_ = false;
        if (bar) {
            bar->setShowsCancelButton(false, animated);
            // The text is cleared before update, so update hides the results together with the
            // dimming view.
            bar->setText(QString());
            bar->resignFirstResponder();
        }
        update();
        if (d)
            d->searchDisplayControllerDidEndSearch(*this);
    }
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar &) { setActive(true, true); }

void SearchDisplayController::textDidChange(SearchBar &, const QString &searchText)
{
    auto self = shared_from_this();
    auto d = delegate();
    // Without a delegate the results always reload. A delegate that answers false still gets the
    // overlays refreshed, but reload_ is skipped.
    const bool reload = !d || d->shouldReloadTableForSearchString(*this, searchText);
    update();
    // Empty text never reloads, because update has just taken the results view away.
    if (reload && reload_ && !searchText.isEmpty())
        if (auto results = searchResultsView())
            reload_(*results);
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar &) { setActive(false, true); }

} // namespace plat
