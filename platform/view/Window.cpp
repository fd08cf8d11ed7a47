/*
 * Hosts each Window in a desktop QGraphicsView and turns mouse and wheel input into touches. A
 * Window owns its scene, which holds its own item and the status bar, and its WindowHost. The host
 * maps viewport pixels back to window points and calls handleMouse or handleWheel. A press opens a
 * Session bound to the hit view and to the recognisers of that view and its ancestors. deliver
 * then sends each phase to those recognisers first and to the view last, unless a recogniser with
 * cancelsTouchesInView has already cancelled the view. A static list of live windows backs
 * allWindows and the first-frame test, and a weak reference records the key window.
 */
#include "platform/view/Window.h"

#include "platform/core/ApplicationMain.h"
#include "platform/core/FirstFrame.h"
#include "platform/view/Animation.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace plat {

namespace {
// Raw pointers, oldest first: the constructor appends and the destructor erases, so an entry never
// outlives its window.
std::vector<Window *> &liveWindows()
{
    static std::vector<Window *> windows;
    return windows;
}
// Weak so that being key does not keep a window alive; once it is destroyed, keyWindow returns
// null.
std::weak_ptr<Window> &keyWindowRef()
{
    static std::weak_ptr<Window> key;
    return key;
}

// Installed as FirstFrame's awaited test. It is true while any live window's host widget is
// visible, because a frame is then expected.
bool aWindowAwaitsItsFirstFrame()
{
    for (Window *w : liveWindows())
        if (w->host() && w->host()->isVisible())
            return true;
    return false;
}

// The status bar: drawn over everything, transparent, dark text; takes no touches.
class StatusBarItem : public QGraphicsItem {
public:
    // Fixed at a 320-point width and 20-point height, whatever the window's frame.
    QRectF boundingRect() const override { return QRectF(0, 0, 320, 20); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override { draw(*painter); }
    // Static so that paintOverlays can draw the same bar onto a rendering outside the scene; save
    // and restore leave the caller's painter as it was.
    static void draw(QPainter &p)
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setFont(Font::boldSystemFontOfSize(12));
        p.drawText(QRectF(0, 0, 320, 20), Qt::AlignCenter, QStringLiteral("9:41"));
        p.setFont(Font::systemFontOfSize(12));
        p.setBrush(Qt::black);
        // Five 5-point dots spaced 6.5 points apart from x 6, so the last one ends at x 37.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QRectF(6 + i * 6.5, 7.5, 5, 5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(288, 6, 22, 9), 2, 2);
        p.fillRect(QRectF(290, 8, 18, 5), Qt::black);
        p.fillRect(QRectF(310.5, 8.5, 1.5, 4), Qt::black);
        p.restore();
    }
};
} // namespace

// --- WindowHost ----------------------------------------------------------------------------

WindowHost::WindowHost(Window &window, QGraphicsScene *scene, double scale)
    : QGraphicsView(scene), window_(&window), scale_(scale)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only what changed is painted again: a spinner turning over a long list repaints the
    // spinner, not the list.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // With no anchor and top-left alignment, the scene origin stays at the widget's top-left
    // corner.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setTransform(QTransform::fromScale(scale, scale));
    const QRectF f = window.frame();
    // The widget is the window's point size times the scale: 320 x 568 at scale 2 gives a fixed
    // 640 x 1136 pixels, and the scene rect covers exactly the window.
    setSceneRect(QRectF(QPointF(0, 0), f.size()));
    setFixedSize((f.size() * scale).toSize());
    setMouseTracking(false);
    setWindowTitle(QStringLiteral("Qorvane"));
}

QPointF WindowHost::toWindow(const QPointF &viewportPoint) const
{
    // Inverts the whole viewport transform, so at scale 2 the pixel (100, 50) maps to the point
    // (50, 25).
    return viewportTransform().inverted().map(viewportPoint);
}

void WindowHost::mousePressEvent(QMouseEvent *event)
{
    // Only the left button makes touches. window_ is null once the window's destructor has
    // detached the host.
    if (event->button() != Qt::LeftButton || !window_)
        return;
    window_->handleMouse(Window::MousePhase::Press, toWindow(event->position()));
    // touchedView is read after handling, because the press is what opens the session that decides
    // forwarding. Mouse events reach scene items only for views that ask for it.
    if (window_ && window_->touchedView() && window_->touchedView()->forwardsMouseToItems())
        QGraphicsView::mousePressEvent(event);
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second press; the touch's tap count tells a double tap.
    mousePressEvent(event);
}

void WindowHost::mouseMoveEvent(QMouseEvent *event)
{
    if (!window_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Taken before handling, so the decision uses the view that owns the touch when the event
    // arrives.
    const bool forward = window_->touchedView() && window_->touchedView()->forwardsMouseToItems();
    window_->handleMouse(Window::MousePhase::Move, toWindow(event->position()));
    if (forward)
        QGraphicsView::mouseMoveEvent(event);
}

void WindowHost::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !window_)
        return;
    // Taken before handleMouse because a release clears the session; this way the view that
    // forwarded the press also gets the release.
    const bool forward = window_->touchedView() && window_->touchedView()->forwardsMouseToItems();
    window_->handleMouse(Window::MousePhase::Release, toWindow(event->position()));
    if (forward)
        QGraphicsView::mouseReleaseEvent(event);
}

void WindowHost::wheelEvent(QWheelEvent *event)
{
    if (!window_)
        return;
    // Without a pixel delta, one 120-unit wheel notch becomes 40 points. A pixel delta is divided
    // by the scale: 30 pixels at scale 2 is 15 points.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * 40.0
                                                 : QPointF(event->pixelDelta()) / scale_;
    window_->handleWheel(toWindow(event->position()), delta);
    // Accepted so the event does not propagate to parent widgets.
    event->accept();
}

void WindowHost::paintEvent(QPaintEvent *event)
{
    // Pending layout runs before the scene paints, so the frame shows current geometry.
    // framePainted then tells FirstFrame that a frame was drawn.
    if (window_)
        window_->layoutIfNeeded();
    QGraphicsView::paintEvent(event);
    FirstFrame::framePainted();
}

// --- Window --------------------------------------------------------------------------------

double Window::screenScale() { return LaunchOptions::screenScale(); }

void Window::afterFirstFrame(std::function<void()> work) { FirstFrame::after(std::move(work)); }

Window::Window(const QRectF &frame) : View(frame)
{
    // Set on every construction; the same function is installed each time.
    FirstFrame::setAwaitedTest(aWindowAwaitsItsFirstFrame);
    scene_ = new QGraphicsScene;
    scene_->setSceneRect(QRectF(QPointF(0, 0), frame.size()));
    // With no index, the scene scans its items for lookups instead of keeping a BSP tree updated
    // as items move.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene_->addItem(item());
    statusBar_ = new StatusBarItem;
    // A z-value far above any view's keeps the bar drawn over everything.
    statusBar_->setZValue(1e9);
    scene_->addItem(statusBar_);
    host_ = new WindowHost(*this, scene_, screenScale());
    liveWindows().push_back(this);
}

Window::~Window()
{
    // Order matters. The window leaves the registry and the host is detached first, so a late
    // event or paint cannot reach a window being destroyed. The host then drops the scene before
    // either is deleted.
    std::erase(liveWindows(), this);
    host_->detach();
    host_->setScene(nullptr);
    delete host_;
    // The scene must not delete the window's item (the view does); subviews leave with it.
    scene_->removeItem(item());
    delete scene_;
}

void Window::setStatusBarHidden(bool hidden)
{
    statusBarHidden_ = hidden;
    statusBar_->setVisible(!hidden);
}

void Window::makeKeyAndVisible()
{
    auto self = sharedSelf(this);
    // Becoming key replaces the previous key window.
    keyWindowRef() = self;
    setHidden(false);
    // Lays out before the widget is shown, so its first paint has final geometry.
    layoutIfNeeded();
    host_->show();
}

bool Window::isKeyWindow() const { return keyWindowRef().lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return keyWindowRef().lock(); }

std::vector<std::shared_ptr<Window>> Window::allWindows()
{
    std::vector<std::shared_ptr<Window>> out;
    for (Window *w : liveWindows())
        if (auto p = std::static_pointer_cast<Window>(w->weak_from_this().lock()))
            out.push_back(p);
    return out;
}

std::shared_ptr<View> Window::touchedView() const { return session_.active ? session_.view.lock() : nullptr; }

void Window::handleMouse(MousePhase phase, const QPointF &point)
{
    auto self = shared_from_this(); // a touch handler may drop the window
    const double now = AnimationEngine::instance().now();
    switch (phase) {
    case MousePhase::Press: {
        // A press while a touch is still down, such as after a lost release, first cancels the old
        // sequence, so its recognisers and view see it end.
        if (session_.active)
            handleMouse(MousePhase::Cancel, point);
        layoutIfNeeded();
        auto hit = hitTest(point);
        // A press on no view starts no session, so later moves and releases are ignored.
        if (!hit)
            return;
        // Double-tap rule: this press must come within 0.35 of the last completed tap on the
        // animation clock and within 25 points of it. For example, taps at (100,100) and (110,105)
        // 0.2 apart give tapCount 2. Only releases, not cancels, update the last tap.
        const bool again = now - lastTapTime_ < 0.35 && QLineF(lastTapPoint_, point).length() < 25;
        Session s;
        s.active = true;
        s.view = hit;
        s.touch.window = std::static_pointer_cast<Window>(self);
        s.touch.location = s.touch.previousLocation = point;
        s.touch.tapCount = again ? lastTapCount_ + 1 : 1;
        s.touch.phase = Touch::Began;
        s.touch.timestamp = now;
        // The innermost view's recognisers come first, then each ancestor's. shouldReceiveTouch
        // can turn a recogniser away for this touch only.
        for (auto v = hit; v; v = v->superview()) {
            for (auto &r : v->gestureRecognizers()) {
                if (!r->isEnabled() || (r->shouldReceiveTouch && !r->shouldReceiveTouch(*r, s.touch)))
                    continue;
                s.recognizers.push_back(r);
            }
        }
        // The session is stored before delivery, so a recogniser calling gestureDidRecognize
        // during Began finds itself in it.
        session_ = std::move(s);
        deliver(Touch::Began);
        break;
    }
    case MousePhase::Move:
        if (!session_.active)
            return;
        session_.touch.previousLocation = session_.touch.location;
        session_.touch.location = point;
        session_.touch.timestamp = now;
        // The location is still recorded, but a point that has not moved delivers no Moved phase.
        if (session_.touch.previousLocation == point)
            return;
        deliver(Touch::Moved);
        break;
    case MousePhase::Release:
    case MousePhase::Cancel: {
        if (!session_.active)
            return;
        session_.touch.previousLocation = session_.touch.location;
        session_.touch.location = point;
        session_.touch.timestamp = now;
        const bool cancel = phase == MousePhase::Cancel;
        deliver(cancel ? Touch::Cancelled : Touch::Ended);
        if (!cancel) {
            lastTapPoint_ = point;
            lastTapTime_ = now;
            lastTapCount_ = session_.touch.tapCount;
        }
        // The recognisers are moved out and the session is cleared before sequenceEnded runs. A
        // recogniser reacting to the end therefore sees no active touch, and a new press can begin
        // cleanly.
        auto recognizers = std::move(session_.recognizers);
        session_ = Session();
        for (auto &r : recognizers)
            r->sequenceEnded();
        break;
    }
    }
}

void Window::deliver(Touch::Phase phase)
{
    session_.touch.phase = phase;
    auto view = session_.view.lock();
    if (!view)
        return;
    session_.touch.view = view;
    const std::vector<Touch> touches{session_.touch};
    session_.touch.view.reset();
    auto recognizers = session_.recognizers; // copies: handlers may end the session
    for (auto &r : recognizers) {
        // Failed and cancelled recognisers get nothing more. One that has already ended hears only
        // a Began.
        if (!r->isEnabled() || r->state() == GestureRecognizer::Failed || r->state() == GestureRecognizer::Cancelled
            || (r->state() == GestureRecognizer::Ended && phase != Touch::Began))
            continue;
        switch (phase) {
        case Touch::Began: r->touchesBegan(touches); break;
        case Touch::Moved: r->touchesMoved(touches); break;
        case Touch::Ended: r->touchesEnded(touches); break;
        case Touch::Cancelled: r->touchesCancelled(touches); break;
        default: break;
        }
    }
    // After the recognisers, the view gets the phase only if three things hold: the session
    // survived their handlers, no recogniser cancelled the view's touches, and the touch still
    // belongs to the same view.
    if (!session_.active || session_.viewCancelled || session_.view.lock() != view)
        return;
    switch (phase) {
    case Touch::Began: view->touchesBegan(touches); break;
    case Touch::Moved: view->touchesMoved(touches); break;
    case Touch::Ended: view->touchesEnded(touches); break;
    case Touch::Cancelled: view->touchesCancelled(touches); break;
    default: break;
    }
}

void Window::gestureDidRecognize(GestureRecognizer &recognizer)
{
    if (!session_.active)
        return;
    bool inSession = false;
    // Calls come to nothing when no touch is down or when the recogniser is not part of the
    // current sequence.
    for (auto &r : session_.recognizers)
        inSession = inSession || r.get() == &recognizer;
    if (!inSession)
        return;
    // The others of this sequence give way.
    auto recognizers = session_.recognizers;
    for (auto &r : recognizers) {
        if (r.get() == &recognizer)
            continue;
        // Only recognisers still Possible are cancelled; those already recognising continue.
        if (r->state() == GestureRecognizer::Possible)
            r->touchesCancelled({session_.touch});
    }
    // The view is cancelled at most once per sequence. After that, deliver skips it, so the view
    // sees Cancelled and never Ended.
    if (recognizer.cancelsTouchesInView() && !session_.viewCancelled) {
        session_.viewCancelled = true;
        Touch t = session_.touch;
        t.phase = Touch::Cancelled;
        if (auto view = session_.view.lock()) {
            t.view = view;
            view->touchesCancelled({t});
        }
    }
}

void Window::handleWheel(const QPointF &point, const QPointF &delta)
{
    auto self = shared_from_this();
    layoutIfNeeded();
    // The wheel goes straight to the view under the pointer, bypassing the gesture recognisers.
    if (auto hit = hitTest(point))
        hit->wheelScrolled(delta);
}

void Window::paintOverlays(QPainter &painter) const
{
    if (!statusBarHidden_)
        StatusBarItem::draw(painter);
}

} // namespace plat
