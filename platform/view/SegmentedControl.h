#pragma once

#include "platform/view/Control.h"

#include <QFont>
#include <QStringList>

namespace plat {

// A row of titled segments, one of which may be selected (-1: none). A tap on a segment
// selects it and sends ControlEventValueChanged (also when it was already selected only if
// momentary). Setting selectedSegmentIndex does not send it. Drawn in the tint colour: the
// selected segment filled, the others outlined.
class SegmentedControl : public Control {
public:
    SegmentedControl();
    explicit SegmentedControl(const QStringList &items);

    int numberOfSegments() const { return int(items_.size()); }
    QStringList items() const { return items_; }
    void setItems(const QStringList &items);
    QString titleForSegment(int index) const;
    void setTitle(const QString &title, int index);
    void insertSegment(const QString &title, int index);
    void removeSegment(int index);
    void removeAllSegments();

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor &color) { tint_ = color; setNeedsDisplay(); }
    // Title look: font and colour for the normal and for the selected segments (the selected
    // title colour defaults to the background behind the control: white).
    void setTitleFont(const QFont &font) { font_ = font; setNeedsDisplay(); }
    QFont titleFont() const { return font_; }
    void setTitleColor(const QColor &color, unsigned state = ControlStateNormal);

    // The segment under a point (bounds coordinates), -1 outside.
    int segmentAt(const QPointF &point) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void draw(QPainter &painter, const QRectF &rect) override;
    bool beginTracking(const Touch &touch) override;
    void endTracking(const Touch &touch) override;

private:
    QStringList items_;
    QColor tint_;
    QColor normalTitle_, selectedTitle_ = Qt::white;
    QFont font_;
    int selected_ = -1;
    int pressed_ = -1;
    bool momentary_ = false;
};

} // namespace plat
