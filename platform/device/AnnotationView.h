#pragma once

#include "platform/core/Image.h"
#include "platform/device/Annotation.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

namespace plat {

class MapView;

// What a map shows for one annotation. The view's centre sits on the annotation's coordinate,
// moved by centerOffset. A map keeps views only for annotations near what it shows; the others
// go into its reuse queue by reuse identifier (see MapView::dequeueReusableAnnotationViewWithIdentifier).
// A tap selects it; a selected view with canShowCallout and an annotation with a title shows a
// callout with the title, the subtitle and the two accessory views.
class AnnotationView : public View {
public:
    explicit AnnotationView(AnnotationPtr annotation = nullptr, QString reuseIdentifier = {});

    QString reuseIdentifier() const { return reuseIdentifier_; }
    AnnotationPtr annotation() const { return annotation_; }
    void setAnnotation(AnnotationPtr annotation) { annotation_ = std::move(annotation); }
    // Called when the map takes the view back into its reuse queue.
    virtual void prepareForReuse() {}

    // The picture shown; the view takes its size.
    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr &image);
    QPointF centerOffset() const { return centerOffset_; }
    void setCenterOffset(const QPointF &offset);
    // Moves the callout's arrow from the top middle of the view.
    QPointF calloutOffset() const { return calloutOffset_; }
    void setCalloutOffset(const QPointF &offset) { calloutOffset_ = offset; }

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    std::shared_ptr<View> leftCalloutAccessoryView() const { return left_; }
    void setLeftCalloutAccessoryView(std::shared_ptr<View> view) { left_ = std::move(view); }
    std::shared_ptr<View> rightCalloutAccessoryView() const { return right_; }
    void setRightCalloutAccessoryView(std::shared_ptr<View> view) { right_ = std::move(view); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    // Selecting through the map (MapView::selectAnnotation) also shows the callout; this only
    // changes the flag and the look.
    virtual void setSelected(bool selected, bool animated);

    // The map the view is on (null when it is in the reuse queue).
    std::shared_ptr<MapView> mapView() const { return map_.lock(); }

    void draw(QPainter &painter, const QRectF &rect) override;
    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;

private:
    friend class MapView;
    AnnotationPtr annotation_;
    QString reuseIdentifier_;
    ImagePtr image_;
    QPointF centerOffset_;
    QPointF calloutOffset_;
    std::shared_ptr<View> left_, right_;
    std::weak_ptr<MapView> map_;
    bool canShowCallout_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    bool pressed_ = false;
};

enum class PinAnnotationColor { Red, Green, Purple };

// The standard pin: a coloured head on a needle whose point is on the coordinate. With
// animatesDrop it falls into place when the map puts it up.
class PinAnnotationView : public AnnotationView {
public:
    explicit PinAnnotationView(AnnotationPtr annotation = nullptr, QString reuseIdentifier = {});

    PinAnnotationColor pinColor() const { return color_; }
    void setPinColor(PinAnnotationColor color);
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }
    static QColor colorOf(PinAnnotationColor color);

    void draw(QPainter &painter, const QRectF &rect) override;

private:
    PinAnnotationColor color_ = PinAnnotationColor::Red;
    bool animatesDrop_ = false;
};

// The person's position: a blue dot with a white ring (the map's default for its UserLocation).
class UserLocationView : public AnnotationView {
public:
    explicit UserLocationView(AnnotationPtr annotation = nullptr);
    void draw(QPainter &painter, const QRectF &rect) override;
};

} // namespace plat
