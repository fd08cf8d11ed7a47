#pragma once

#include "platform/view/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class ListCell;
template <class Cell>
class ListCells;

// What a list (a table or a collection) answers to the touches of the cells it shows.
class ListCellHost {
public:
    // Touch down on a cell; false keeps the rest of that touch from the list.
    virtual bool cellTouchBegan(ListCell &cell) = 0;
    virtual void cellTouchCancelled(ListCell &cell) = 0;
    virtual void cellTapped(ListCell &cell) = 0;

    virtual ~ListCellHost() = default;
};

// The part of a table row and a collection item that is the same: the reuse identifier; the
// background, selected-background and content views; the selected and highlighted states (the
// selected background shows while either is on); and the tap. A touch goes to the list that
// shows the cell: down asks it to highlight, a move of more than 10 points or a cancel takes
// that back, a lift without such a move taps.
class ListCell : public View {
public:
    QString reuseIdentifier() const { return reuseIdentifier_; }
    // In the cell's tree as soon as it is asked for (after construction), so that what is added
    // to it is found among the cell's subviews before the first layout.
    std::shared_ptr<View> contentView() const
    {
        const_cast<ListCell *>(this)->ensureBase();
        return contentView_;
    }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View> &view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View> &view);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    // Called before the list hands the cell out again from its reuse pool; resets selection
    // and highlight (subclasses reset their own content and call this).
    virtual void prepareForReuse();

    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;

protected:
    ListCell(const QRectF &frame, const QString &reuseIdentifier);
    void setReuseIdentifier(const QString &identifier) { reuseIdentifier_ = identifier; }
    // Puts the content view (and what the kind of cell keeps around it) into the cell once it is shared.
    virtual void ensureBase() = 0;
    // Shows the selected background while selected or highlighted.
    virtual void updateStateLook();
    // The cell's list drops it from the screen (to its pool or out of the list).
    virtual void willLeaveList() { setHighlighted(false); }
    // Holds `view` in `slot` in place of the subview there; `insert` puts a new one into the cell.
    void replaceSubview(std::shared_ptr<View> &slot, const std::shared_ptr<View> &view,
                        const std::function<void(const std::shared_ptr<View> &)> &insert);
    // Frames the background and selected background to the bounds.
    void layoutBackgrounds();
    std::shared_ptr<ListCellHost> list() const { return list_.lock(); }

    std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;

private:
    template <class Cell>
    friend class ListCells;

    QString reuseIdentifier_;
    std::weak_ptr<ListCellHost> list_;
    QPointF touchStart_;
    bool touchSwallowed_ = false;
    bool touchMoved_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace plat
