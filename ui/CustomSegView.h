#pragma once

#include "platform/view/Button.h"
#include "platform/view/View.h"

#include <QStringList>

#include <memory>
#include <vector>

// What the two-button switch tells its delegate; optional.
class CustomSegViewDelegate {
public:
    virtual ~CustomSegViewDelegate() = default;
    // A button was tapped (also the one already chosen): its tag, 0 or 1.
    virtual void refreshTheList(int tag) { (void)tag; }
};

// A two-button switch, 44 points high, with an orange underline that slides under the tapped
// button. Only the first two titles are used.
class CustomSegView : public plat::View {
public:
    explicit CustomSegView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<CustomSegView> initWithFrame(const QRectF &frame, const QStringList &array);

    // The buttons' action.
    void btnClick(int tag);
    // A new plain view with the frame and background colour.
    static std::shared_ptr<plat::View> theLineView(const QRectF &frame, const QColor &color);

    std::shared_ptr<CustomSegViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CustomSegViewDelegate> &delegate) { delegate_ = delegate; }
    QStringList dataArray() const { return dataArray_; }
    std::shared_ptr<plat::View> lineview() const { return lineview_; }
    const std::vector<std::shared_ptr<plat::Button>> &buttons() const { return buttons_; }

private:
    void build();

    QStringList dataArray_;
    std::shared_ptr<plat::View> lineview_;
    std::vector<std::shared_ptr<plat::Button>> buttons_;
    std::weak_ptr<CustomSegViewDelegate> delegate_;
};
