#pragma once

#include "platform/core/TapHold.h"
#include "platform/view/IndexPath.h"
#include "platform/view/ListCells.h"
#include "platform/view/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class CollectionView;
class CollectionViewFlowLayout;

// One item of a collection (a ListCell). Subviews, back to front: backgroundView,
// selectedBackgroundView (shown while selected or highlighted), contentView (put the item's views here).
class CollectionViewCell : public ListCell {
public:
    CollectionViewCell();
    explicit CollectionViewCell(const QRectF &frame);
    void layoutSubviews() override;

protected:
    void ensureBase() override;

private:
    friend class CollectionView;
};

// Where a collection's items come from (the first two are required).
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfItemsInSection(CollectionView &collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView &collectionView,
                                                                       const IndexPath &indexPath) = 0;
    virtual int numberOfSectionsInCollectionView(CollectionView &collectionView) { (void)collectionView; return 1; }
};

// What a collection tells its delegate, with the flow layout's questions (no value: the
// layout's own setting).
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndexPath(CollectionView &collectionView, const IndexPath &indexPath);
    virtual void didDeselectItemAtIndexPath(CollectionView &collectionView, const IndexPath &indexPath);
    virtual std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView &collectionView, CollectionViewFlowLayout &layout,
                                                         const IndexPath &indexPath);
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView &collectionView,
                                                             CollectionViewFlowLayout &layout, int section);
};

enum class CollectionViewScrollDirection { Vertical, Horizontal };
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// Lays items out in lines, as the phone's flow layout: a line takes as many items as fit with
// at least minimumInteritemSpacing between them; the items of a line with more than one are
// spread so that the first and last touch the section insets, a lone item is centred; items are
// centred across the line, whose thickness is its largest item's; lines are minimumLineSpacing
// apart. Vertical lines are rows filling the width; horizontal ones are columns filling the
// height. A section starts with headerReferenceSize (its height, or width when horizontal),
// then sectionInset.
class CollectionViewFlowLayout {
public:
    QSizeF itemSize = QSizeF(50, 50);
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    QSizeF headerReferenceSize;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;

    struct Line {
        double start = 0, end = 0; // along the scrolling axis
        int firstItem = 0, count = 0;
    };
    struct Section {
        std::vector<QRectF> items;
        std::vector<Line> lines;
        double start = 0, end = 0;
    };
    // Computes the frames of every item for a collection of `viewSize` (its bounds size less
    // the content insets across the scrolling axis).
    void prepare(CollectionView &collectionView, const QSizeF &viewSize);
    const std::vector<Section> &sections() const { return sections_; }
    QSizeF contentSize() const { return contentSize_; }
    // Items whose frames meet `rect`.
    std::vector<IndexPath> indexPathsInRect(const QRectF &rect) const;
    QRectF frameForItem(const IndexPath &indexPath) const;

private:
    std::vector<Section> sections_;
    QSizeF contentSize_;
};

// A scrolling grid of items laid out by a flow layout, with cell reuse: only the cells of
// visible items exist; registerClass gives the factory of an identifier and
// dequeueReusableCellWithReuseIdentifier hands back a spare cell or a new one. A tap selects
// an item (it stays selected until another is tapped or deselectItemAtIndexPath).
class CollectionView : public ScrollView, public ListCellHost {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    explicit CollectionView(const QRectF &frame = QRectF(),
                            std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>());
    ~CollectionView() override;

    std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<CollectionViewFlowLayout> &layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource> &dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<CollectionViewDelegate> &delegate);
    std::shared_ptr<View> backgroundView() const { return cells_.backgroundView(); }
    void setBackgroundView(const std::shared_ptr<View> &view) { cells_.setBackgroundView(*this, view); }
    bool allowsSelection() const { return cells_.allowsSelection; }
    void setAllowsSelection(bool allows) { cells_.allowsSelection = allows; }

    void registerClass(CellFactory factory, const QString &identifier);
    // A spare cell of the identifier, or a new one from its factory (a plain cell when none is registered).
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const QString &identifier,
                                                                               const IndexPath &indexPath);
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath &indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell &cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF &point);
    QRectF frameForItemAtIndexPath(const IndexPath &indexPath);
    void scrollToItemAtIndexPath(const IndexPath &indexPath, CollectionViewScrollPosition position, bool animated);
    void selectItemAtIndexPath(const std::optional<IndexPath> &indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath &indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const;

    void layoutSubviews() override;

private:
    void ensureLayout();
    bool cellTouchBegan(ListCell &cell) override;
    void cellTouchCancelled(ListCell &cell) override;
    void cellTapped(ListCell &cell) override;

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    std::map<QString, CellFactory> factories_;
    ListCells<CollectionViewCell> cells_{24};
    TapTarget tapTarget_;
    QSizeF preparedFor_;
    bool layoutValid_ = false;
    bool inLayout_ = false;
};

} // namespace plat
