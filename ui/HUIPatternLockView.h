#pragma once

#include "platform/core/Image.h"
#include "platform/view/View.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HUIPatternLockView;

// One dot of the lock's grid, in the lock view's coordinates.
class HUIPatternLockViewDot {
public:
    static std::shared_ptr<HUIPatternLockViewDot> dotWithNumber(uint64_t number, const QRectF &frame);

    uint64_t number() const { return number_; }
    void setNumber(uint64_t number) { number_ = number; }
    QPointF center() const { return center_; }
    void setCenter(const QPointF &center) { center_ = center; }
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF &frame) { frame_ = frame; }

private:
    uint64_t number_ = 0;
    QPointF center_;
    QRectF frame_;
};
using HUIPatternLockViewDotPtr = std::shared_ptr<HUIPatternLockViewDot>;

class HUIPatternLockViewDelegate {
public:
    virtual ~HUIPatternLockViewDelegate() = default;
    // The finger lifted with `dotCounts` dots joined; `password` is their numbers as "%03d" groups.
    virtual void didDrawPatternWithDotCounts(HUIPatternLockView &view, uint64_t dotCounts, const QString &password)
    {
        (void)view;
        (void)dotCounts;
        (void)password;
    }
};

// A pattern-lock input: a square grid of dots (3 x 3 by default) joined with one stroke. Touching
// down and moving joins every dot the finger passes over; the stroke runs through the joined dots'
// centres to the finger. When the finger lifts the joined dots are reported as a digit string and
// the grid resets half a second later (at once when the touch is cancelled). Dots are numbered
// down each column, columns left to right.
class HUIPatternLockView : public plat::View {
public:
    using DidDrawPattern = std::function<void(HUIPatternLockView &, uint64_t dotCounts, const QString &password)>;

    explicit HUIPatternLockView(const QRectF &frame = QRectF());

    plat::ImagePtr dotNormalImage() const { return dotNormalImage_; }
    void setDotNormalImage(const plat::ImagePtr &image) { dotNormalImage_ = image; }
    plat::ImagePtr dotHighlightedImage() const { return dotHighlightedImage_; }
    void setDotHighlightedImage(const plat::ImagePtr &image) { dotHighlightedImage_ = image; }
    double dotWidth() const { return dotWidth_; }
    void setDotWidth(double width);
    // Never below 3; the grid is rebuilt at the next reset.
    uint64_t cubeSize() const { return cubeSize_; }
    void setCubeSize(uint64_t size);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor &color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    std::shared_ptr<HUIPatternLockViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HUIPatternLockViewDelegate> &delegate) { delegate_ = delegate; }
    const DidDrawPattern &didDrawPatternWithPassword() const { return didDraw_; }
    void setDidDrawPatternWithPassword(DidDrawPattern callback) { didDraw_ = std::move(callback); }

    const std::vector<HUIPatternLockViewDotPtr> &normalDots() const { return normalDots_; }
    const std::vector<HUIPatternLockViewDotPtr> &highlightedDots() const { return highlightedDots_; }
    const std::vector<QPointF> &linePath() const { return linePath_; }

    void touchesBegan(const std::vector<plat::Touch> &touches) override;
    void touchesMoved(const std::vector<plat::Touch> &touches) override;
    void touchesEnded(const std::vector<plat::Touch> &touches) override;
    void touchesCancelled(const std::vector<plat::Touch> &touches) override;
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;

    // The drawing steps, in the view's coordinates.
    void updateLinePathWithPoint(const QPointF &point);
    void endLinePathWithPoint(const QPointF &point);
    void resetDotsStateWithBounds(const QRectF &bounds);

private:
    void loadDefaultConfiguration();
    HUIPatternLockViewDotPtr normalDotContainsPoint(const QPointF &point) const;
    void highlight(const HUIPatternLockViewDotPtr &dot);

    plat::ImagePtr dotNormalImage_;
    plat::ImagePtr dotHighlightedImage_;
    double dotWidth_ = 60;
    uint64_t cubeSize_ = 3;
    QColor lineColor_;
    double lineWidth_ = 8;
    std::weak_ptr<HUIPatternLockViewDelegate> delegate_;
    DidDrawPattern didDraw_;
    std::vector<HUIPatternLockViewDotPtr> normalDots_;
    std::vector<HUIPatternLockViewDotPtr> highlightedDots_;
    std::vector<QPointF> linePath_;
    QSizeF gridSize_; // the bounds size the grid was built for
};
