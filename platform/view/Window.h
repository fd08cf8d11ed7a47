#pragma once

#include "platform/view/View.h"

#include <QGraphicsView>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsScene;

namespace plat {

class Window;
class ViewController;

// The desktop widget that shows a window: a QGraphicsView of the window's scene, scaled from
// points to pixels. It turns mouse and wheel events into the window's touches.
class WindowHost : public QGraphicsView {
public:
    WindowHost(Window &window, QGraphicsScene *scene, double scale);
    double scale() const { return scale_; }
    void detach() { window_ = nullptr; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF toWindow(const QPointF &viewportPoint) const;
    Window *window_;
    double scale_;
};

// The screen: a view of 320 x 568 points with the 20-point status bar drawn over its top,
// shown in a desktop window scaled by LaunchOptions::current().scale (else the user default
// "scale", else 1). Mouse presses become touches: the press is hit-tested and the touch then
// stays with the view it began in, passing first through the gesture recognisers of that view
// and its ancestors. Headless (offscreen) runs work the same.
class Window : public View {
public:
    explicit Window(const QRectF &frame = QRectF(0, 0, 320, 568));
    ~Window() override;

    static double screenScale(); // points to desktop pixels

    // Runs `work` on the main loop once the first frame of a shown window is on screen, so that
    // work the first screen does not need waits until it is seen (FirstFrame::after).
    static void afterFirstFrame(std::function<void()> work);

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();
    // Every window that exists, oldest first.
    static std::vector<std::shared_ptr<Window>> allWindows();

    // The controller whose view fills the window (behind anything presented). Setting it
    // puts its view in the window and makes it appear (defined with ViewController).
    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<ViewController> &controller);

    bool statusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);

    QGraphicsScene *scene() const { return scene_; }
    WindowHost *host() const { return host_; }

    // Touch routing: `point` in window coordinates. Used by the host's mouse events (and so by
    // tests that send mouse events to the host).
    enum class MousePhase { Press, Move, Release, Cancel };
    void handleMouse(MousePhase phase, const QPointF &point);
    void handleWheel(const QPointF &point, const QPointF &delta);
    // The view the current touch belongs to (null when no touch is down).
    std::shared_ptr<View> touchedView() const;

    // Called by a recogniser of the current touch sequence that has begun or recognised.
    void gestureDidRecognize(GestureRecognizer &recognizer);
    // Draws the status bar over a rendering of the window.
    void paintOverlays(QPainter &painter) const;

protected:
    Window *asWindow() override { return this; }
    const Window *asWindow() const override { return this; }

private:
    struct Session {
        Touch touch; // its view is filled in at delivery (the window keeps no strong reference)
        std::weak_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
        bool active = false;
    };
    void deliver(Touch::Phase phase);

    QGraphicsScene *scene_ = nullptr;
    WindowHost *host_ = nullptr;
    QGraphicsItem *statusBar_ = nullptr;
    std::shared_ptr<ViewController> root_;
    Session session_;
    QPointF lastTapPoint_;
    double lastTapTime_ = -10;
    int lastTapCount_ = 0;
    bool statusBarHidden_ = false;
};

} // namespace plat
