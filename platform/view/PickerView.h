#pragma once

#include "platform/view/View.h"

#include <QFont>

#include <memory>
#include <vector>

class QTimer;

namespace plat {

class PickerView;

// Where a picker's rows come from.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView &) = 0;
    virtual int numberOfRowsInComponent(PickerView &, int component) = 0;
};

// How a picker shows its rows and whom it tells of a choice; every operation is optional.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView &, int /*row*/, int /*component*/) { return QString(); }
    // A view for the row in place of its title (null for the title). `reusingView` is the view
    // this row had before, if any.
    virtual std::shared_ptr<View> viewForRow(PickerView &, int /*row*/, int /*component*/,
                                             const std::shared_ptr<View> & /*reusingView*/)
    {
        return nullptr;
    }
    // The person turned a wheel to a row (not selectRow).
    virtual void didSelectRow(PickerView &, int /*row*/, int /*component*/) {}
    // Width of a component; 0 or less shares the width out evenly.
    virtual double widthForComponent(PickerView &, int /*component*/) { return 0; }
    virtual double rowHeightForComponent(PickerView &, int /*component*/) { return 0; }
};

// Wheels of rows, one per component, with the selected row of each in the middle band. A drag
// turns the wheel under it and lets it settle on a row, which is reported by didSelectRow; a
// tap on a row above or below the band turns to that row.
class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const QRectF &frame);
    ~PickerView() override;

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    int numberOfComponents() const { return int(wheels_.size()); }
    int numberOfRowsInComponent(int component) const;
    double rowHeightForComponent(int component) const;
    // The row of a component, or -1 when it has none.
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    // A wheel is being turned or is settling on its row.
    bool isTurning() const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // The row view the delegate gave for a row (null for titles or rows never shown).
    std::shared_ptr<View> viewForRow(int row, int component) const;
    bool showsSelectionIndicator() const { return true; }
    void setShowsSelectionIndicator(bool) {}

    QFont font() const { return font_; }
    void setFont(const QFont &font);
    // The rectangle of a component's wheel, in bounds coordinates.
    QRectF rectForComponent(int component) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;

protected:
    // A wheel came to rest on a row the person chose.
    virtual void wheelDidSettle(int row, int component);

private:
    struct Wheel {
        int rows = 0;
        int selected = -1;
        double position = 0; // the row at the band's centre, fractional while turning
        double settleFrom = 0, settleTo = 0, settleStart = 0;
        bool settling = false;
        bool reportOnSettle = false;
        std::vector<std::shared_ptr<View>> views; // per row, when the delegate gives views
        std::vector<QString> titles;
    };
    void loadWheel(int component);
    int componentAt(const QPointF &point) const;
    void settle(int component, int row, bool animated, bool report);
    void tick();
    double bandCenter() const { return bounds().center().y(); }

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Wheel> wheels_;
    std::unique_ptr<QTimer> timer_;
    QFont font_;
    int touchComponent_ = -1;
    double touchStartY_ = 0;
    double touchStartPosition_ = 0;
    bool dragging_ = false;
};

} // namespace plat
