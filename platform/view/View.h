#pragma once

#include "platform/core/SharedSelf.h"
#include "platform/view/Geometry.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace plat {

class View;
class Window;
class GestureRecognizer;
using ViewPtr = std::shared_ptr<View>;

// Which margins and sizes of a view follow its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// How a view's content (an image view's picture) is fitted into its bounds.
enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw,
    Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
};

// Animation options; the curve is one of the first four, the others are flags.
enum AnimationOptions : unsigned {
    AnimationCurveEaseInOut = 0,
    AnimationCurveEaseIn = 1,
    AnimationCurveEaseOut = 2,
    AnimationCurveLinear = 3,
    AnimationCurveMask = 3,
    AnimationBeginFromCurrentState = 1 << 4,
    AnimationAllowUserInteraction = 1 << 5,
};

// One finger on the screen (a mouse button held on the desktop).
struct Touch {
    enum Phase { Began, Moved, Stationary, Ended, Cancelled };

    std::shared_ptr<View> view;    // the view the touch began in; it keeps the touch
    std::weak_ptr<Window> window;
    QPointF location;              // in window coordinates
    QPointF previousLocation;      // in window coordinates
    int tapCount = 1;
    Phase phase = Began;
    double timestamp = 0;          // seconds

    // The location in the coordinates of `view` (the window's when null).
    QPointF locationInView(const View *view) const;
    QPointF previousLocationInView(const View *view) const;
};

// The drawing and event item of a view. It paints the view's background and its draw(); a
// child item above the subviews paints the border. It mirrors the view's presentation geometry. Qt's own mouse handling is not used for
// views (the window routes touches by hit-testing), so items accept no mouse buttons.
class ViewItem : public QGraphicsObject {
public:
    explicit ViewItem(View *view);
    View *view() const { return view_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void setRect(const QRectF &rect);
    void geometryWillChange() { prepareGeometryChange(); }
    void updateBorder();

private:
    View *view_;
    QRectF rect_;
    class BorderItem *border_ = nullptr;
};

// The layer properties of a view: rounded corners, border, clipping.
class Layer {
public:
    explicit Layer(View &view) : view_(view) {}
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor &color);
    bool masksToBounds() const; // the same flag as the view's clipsToBounds
    void setMasksToBounds(bool masks);

private:
    View &view_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
};

// A rectangle on the screen, the base of everything shown. Always held by std::shared_ptr
// (make it with std::make_shared or View::make); a superview keeps its subviews, a subview knows
// its superview weakly.
//
// Geometry in points: `frame` is in the superview's coordinates; `bounds` is the view's own
// coordinate system (its origin is the content offset a scroll view moves); `center` is the
// frame's centre in the superview. The transform applies about the centre. Setting frame, center,
// bounds, alpha, transform or backgroundColor inside View::animate() animates the change: the
// model value (what the getters return) changes at once, painting follows the presentation value.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const QRectF &frame);
    virtual ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    template <class T = View, class... Args>
    static std::shared_ptr<T> make(Args &&...args) { return std::make_shared<T>(std::forward<Args>(args)...); }

    // --- geometry --------------------------------------------------------------------------
    QRectF frame() const;
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF &bounds);
    QPointF center() const { return center_; }
    void setCenter(const QPointF &center);
    QTransform transform() const { return transform_; }
    void setTransform(const QTransform &transform);
    // Presentation values: what is on screen now (differs from the model while animating).
    QRectF presentationFrame() const;
    QPointF presentationCenter() const { return presCenter_; }
    QRectF presentationBounds() const { return presBounds_; }
    double presentationAlpha() const { return presAlpha_; }
    QTransform presentationTransform() const { return presTransform_; }

    // --- hierarchy -------------------------------------------------------------------------
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>> &subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View> &view);
    void insertSubview(const std::shared_ptr<View> &view, int index);
    void insertSubviewAbove(const std::shared_ptr<View> &view, const std::shared_ptr<View> &sibling);
    void insertSubviewBelow(const std::shared_ptr<View> &view, const std::shared_ptr<View> &sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View> &view);
    void sendSubviewToBack(const std::shared_ptr<View> &view);
    bool isDescendantOfView(const View *view) const;
    // The window this view is in (null when it is not in one).
    std::shared_ptr<Window> window() const;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // --- look ------------------------------------------------------------------------------
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor &color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    Layer &layer() { return layer_; }
    const Layer &layer() const { return layer_; }
    // The view's own content, in bounds coordinates, above the background colour. The default
    // draws nothing. Call setNeedsDisplay() when what it draws changes.
    virtual void draw(QPainter &painter, const QRectF &rect);
    void setNeedsDisplay();

    // --- layout ----------------------------------------------------------------------------
    // Lays out subviews; runs lazily before painting, hit-testing and rendering once
    // setNeedsLayout() was called (and after a change of the bounds size).
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs pending layout of this view and its subviews now.
    void layoutIfNeeded();
    // The size that best fits its content within `size`; the default keeps the current size.
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();

    // --- coordinates -----------------------------------------------------------------------
    // Between this view's bounds and another view's (the window's coordinates when null).
    // Both views should be in the same window or the same tree.
    QPointF convertPointToView(const QPointF &point, const View *view) const;
    QPointF convertPointFromView(const QPointF &point, const View *view) const;
    QRectF convertRectToView(const QRectF &rect, const View *view) const;
    QRectF convertRectFromView(const QRectF &rect, const View *view) const;
    // Maps this view's bounds coordinates to its superview's bounds coordinates (model values).
    QTransform transformToSuperview() const;
    // Maps this view's bounds coordinates to the coordinates of the root of its tree.
    QTransform transformToRoot() const;

    // --- hit-testing and touches -----------------------------------------------------------
    // The deepest visible, interactive view under `point` (in this view's bounds), front-most
    // subview first; null when the point is outside or the view takes no touches.
    virtual std::shared_ptr<View> hitTest(const QPointF &point);
    virtual bool pointInside(const QPointF &point) const;
    // The defaults pass the touches on to the next responder (the superview).
    virtual void touchesBegan(const std::vector<Touch> &touches);
    virtual void touchesMoved(const std::vector<Touch> &touches);
    virtual void touchesEnded(const std::vector<Touch> &touches);
    virtual void touchesCancelled(const std::vector<Touch> &touches);
    // A mouse wheel (or touchpad) scroll over the view, in points; passed up by default.
    virtual void wheelScrolled(const QPointF &delta);
    // The next responder: the superview by default.
    virtual std::shared_ptr<View> nextResponder() const { return superview(); }
    bool isMultipleTouchEnabled() const { return false; }
    // Whether mouse events on this view also reach Qt's own items inside it (set by views that
    // embed a Qt widget through a proxy, such as text fields).
    bool forwardsMouseToItems() const { return forwardsMouse_; }
    void setForwardsMouseToItems(bool on) { forwardsMouse_ = on; }

    // Asked of the touched view when a recogniser of one of its ancestors is about to begin;
    // false makes it fail (controls keep their taps from an ancestor's tap recogniser).
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer &recognizer) const
    {
        (void)recognizer;
        return true;
    }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer> &recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer> &recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>> &gestureRecognizers() const { return recognizers_; }

    // --- first responder -------------------------------------------------------------------
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // Makes the first responder among this view and its descendants resign. With `force` it
    // resigns even when it asks not to. Returns whether no such responder remains.
    bool endEditing(bool force);
    // Posted through the default NotificationCenter, without object, each time the first
    // responder changes (becomes another view or none).
    static constexpr const char *FirstResponderChangedNotification = "plat.firstResponderChanged";

    // --- animation -------------------------------------------------------------------------
    // Runs `animations` and animates the animatable changes it makes over `duration` seconds
    // after `delay`. `completion` runs once: with true at the end, or with false when the
    // animation is interrupted (a new animation of the same property of the same view, removal
    // from the superview, removeAllAnimations). With no animatable change or a zero duration the
    // changes apply at once and the completion runs on the next turn of the main loop.
    static void animate(double duration, double delay, unsigned options, const std::function<void()> &animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()> &animations,
                        std::function<void(bool finished)> completion = {});
    // Runs `changes` with animation turned off (inside an animation block too).
    static void performWithoutAnimation(const std::function<void()> &changes);
    static bool areAnimationsEnabled();
    // Stops every running animation of this view; presentation values jump to the model.
    void removeAllAnimations();
    bool isAnimating() const;

    // --- hooks -----------------------------------------------------------------------------
    virtual void willMoveToSuperview(const std::shared_ptr<View> &newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window> &newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View> &subview) { (void)subview; }
    virtual void willRemoveSubview(const std::shared_ptr<View> &subview) { (void)subview; }

    // The drawing item (for embedding Qt items such as proxies as its children).
    ViewItem *item() const { return item_; }
    // Renders the view and its subviews, as they are on screen, to an image of `scale` pixels
    // per point (transparent where nothing is drawn).
    QImage renderToImage(double scale = 2.0);
    // The same, written to a PNG file that readers see whole (old or new, never half).
    bool renderToPng(const QString &path, double scale = 2.0);

protected:
    // Lets a subclass that is not a regular subview (the window) be the root of a scene.
    virtual Window *asWindow() { return nullptr; }
    virtual const Window *asWindow() const { return nullptr; }

private:
    friend class ViewItem;
    friend class Layer;
    friend class AnimationEngine;
    friend class Window;
    enum class Prop { Center, Bounds, Alpha, Transform, Background };

    void insertAt(const std::shared_ptr<View> &view, size_t index);
    void detachFromSuperview(bool cancelAnimations);
    void restack();
    void notifyMoveToWindow(const std::shared_ptr<Window> &newWindow, bool did);
    void applyAutoresizing(const QSizeF &oldSize, const QSizeF &newSize);
    void boundsSizeChanged(const QSizeF &oldSize);
    void syncItemGeometry();
    void syncItemLook();
    bool animateOrSet(Prop prop, const QVariant &from, const QVariant &to);
    void setPresentation(Prop prop, const QVariant &value);
    void scheduleLayoutPass();

    ViewItem *item_ = nullptr;
    Layer layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    QPointF center_;
    QRectF bounds_;
    QTransform transform_;
    double alpha_ = 1.0;
    QColor backgroundColor_ = QColor(0, 0, 0, 0);
    QPointF presCenter_;
    QRectF presBounds_;
    QTransform presTransform_;
    double presAlpha_ = 1.0;
    QColor presBackground_ = QColor(0, 0, 0, 0);
    int tag_ = 0;
    unsigned autoresizing_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hidden_ = false;
    bool clips_ = false;
    bool interaction_ = true;
    bool opaque_ = true;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool forwardsMouse_ = false;
};

} // namespace plat
