#pragma once

#include "platform/view/SearchBar.h"

#include <functional>
#include <memory>

namespace plat {

class SearchDisplayController;

// What a search display controller tells its delegate; every operation is optional.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController &) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController &) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController &) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController &) {}
    // Whether the results should be reloaded for the new search text.
    virtual bool shouldReloadTableForSearchString(SearchDisplayController &, const QString & /*searchString*/)
    {
        return true;
    }
};

// Runs a search over a contents view with a search bar: editing the bar makes it active (the
// bar shows its cancel button and a dimming view covers the contents below the bar); while the
// text is not empty a results view (made once by the results factory, for instance a table)
// covers the contents below the bar and is reloaded through the reload callback whenever the
// text changes and the delegate agrees. The cancel button clears the text and ends the search.
//
// The controller listens to the bar as an observer after the bar's own delegate. It keeps the
// bar and the contents view weakly; keep the controller itself (as the screen keeps it).
class SearchDisplayController : public SearchBarDelegate,
                                public std::enable_shared_from_this<SearchDisplayController> {
public:
    using ResultsFactory = std::function<std::shared_ptr<View>()>;
    using ReloadResults = std::function<void(View &results)>;

    static std::shared_ptr<SearchDisplayController> make(const std::shared_ptr<SearchBar> &searchBar,
                                                         const std::shared_ptr<View> &contentsView);

    std::shared_ptr<SearchBar> searchBar() const { return bar_.lock(); }
    std::shared_ptr<View> contentsView() const { return contents_.lock(); }

    void setResultsFactory(ResultsFactory factory) { factory_ = std::move(factory); }
    void setReloadResults(ReloadResults reload) { reload_ = std::move(reload); }
    // The results view; made by the factory on first use (null without a factory).
    std::shared_ptr<View> searchResultsView();

    std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);

    // SearchBarDelegate (as the bar's observer).
    void searchBarTextDidBeginEditing(SearchBar &bar) override;
    void textDidChange(SearchBar &bar, const QString &searchText) override;
    void searchBarCancelButtonClicked(SearchBar &bar) override;

    SearchDisplayController() = default;

private:
    QRectF coveredRect() const;
    void update();

    std::weak_ptr<SearchBar> bar_;
    std::weak_ptr<View> contents_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    ResultsFactory factory_;
    ReloadResults reload_;
    std::shared_ptr<View> results_;
    std::shared_ptr<View> dimming_;
    bool active_ = false;
    int barDepth_ = -1; // the bar's place among its siblings while it is raised above them
};

} // namespace plat
