#pragma once

#include "platform/view/Control.h"

namespace plat {

// A row of dots, one per page, the current page's in its own colour. A tap left or right of
// the current dot moves one page that way and sends ControlEventValueChanged.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const QRectF &frame);

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool hides) { hidesForSingle_ = hides; setNeedsDisplay(); }
    QColor pageIndicatorTintColor() const { return dot_; }
    void setPageIndicatorTintColor(const QColor &color) { dot_ = color; setNeedsDisplay(); }
    QColor currentPageIndicatorTintColor() const { return currentDot_; }
    void setCurrentPageIndicatorTintColor(const QColor &color) { currentDot_ = color; setNeedsDisplay(); }

    static QSizeF sizeForNumberOfPages(int pages);
    QSizeF sizeThatFits(const QSizeF &size) const override { (void)size; return sizeForNumberOfPages(pages_); }
    std::shared_ptr<View> hitTest(const QPointF &point) override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void endTracking(const Touch &touch) override;

private:
    bool showsDots() const { return pages_ > 0 && !(hidesForSingle_ && pages_ == 1); }
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSingle_ = false;
    QColor dot_ = QColor(255, 255, 255, 80);
    QColor currentDot_ = Qt::white;
};

} // namespace plat
