#pragma once

#include "platform/view/ScrollView.h"
#include "platform/view/View.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {

class ActivityIndicatorView;
class Label;

// A pull-to-refresh strip on one edge of a scroll view (a table): the header above the content
// (pulled down), the footer below it (pulled up). It is a subview of the scroll view and follows
// its scrolling through ScrollView::addScrollObserver.
//
// Dragging the content more than kHeight past the edge turns the state to Pulling; releasing
// there starts refreshing. While refreshing, the scroll view's content inset on that edge grows
// so that the strip stays in sight, and endRefreshing() gives it back. Attaching makes the
// scroll view always bounce vertically, so that a short list can be pulled too.
//
// Use RefreshHeader::attachedTo(scrollView) or RefreshFooter::attachedTo(scrollView).
class RefreshView : public View {
public:
    enum class Edge { Top, Bottom };
    enum class State { Normal, Pulling, Refreshing };
    static constexpr double kHeight = 64;

    explicit RefreshView(Edge edge);
    ~RefreshView() override;

    Edge edge() const { return edge_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

    // Shows the refreshing state (the header also scrolls its list to show it) and calls
    // beginRefreshingCallback; nothing while already refreshing.
    void beginRefreshing();
    // Back to the normal state; the inset added for refreshing is taken away and the list
    // settles within its range. Nothing when not refreshing.
    void endRefreshing();

    // Called when refreshing begins, by a pull or by beginRefreshing().
    std::function<void(RefreshView &)> beginRefreshingCallback;
    // Called after each change of state, with the new state.
    std::function<void(RefreshView &, State)> refreshStateChangeCallback;

    // The status line shown for a state ("下拉可以刷新", "松开立即刷新", "正在刷新..." on the
    // header; "上拉可以加载更多", "松开立即加载", "正在加载..." on the footer).
    QString textForState(State state) const;
    QString statusText() const;

    // Takes the strip off its scroll view (the inset it added is given back).
    void detach();

    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;

protected:
    // Puts the strip on the scroll view; called once, by the factories, after make.
    void attach(const std::shared_ptr<ScrollView> &scrollView);

private:
    void scrolled(ScrollView &scrollView);
    void place(ScrollView &scrollView);
    // How far the content is pulled past this edge (positive), not counting our own inset.
    double pulledDistance(const ScrollView &scrollView) const;
    void setState(State state);
    void settle(ScrollView &scrollView);

    Edge edge_;
    State state_ = State::Normal;
    std::weak_ptr<ScrollView> scrollView_;
    int observerId_ = 0;
    double addedInset_ = 0;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

} // namespace plat
