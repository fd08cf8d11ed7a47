#pragma once

#include "platform/view/Control.h"
#include "platform/view/TableView.h"
#include "ui/FuUIViewViewController.h"

#include <QStringList>

#include <memory>

class CustomSegView;
namespace plat {
class Button;
}

// What the old personal tab's sample lists share: a plain table of fixed rows, an optional
// two-title segment bar above it (no delegate: a tap only moves its underline), an optional red
// "编辑" button that does nothing, and no reaction to a row being picked. They send and keep
// nothing. The frames are laid out from the bottom of the navigation bar.
class OldTabSampleList : public FuUIViewViewController,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate {
public:
    struct Shape {
        QString title;
        QStringList segments; // none, or the two titles of the segment bar
        int rows = 0;
        double rowHeight = 44;
        bool rightButton = true;
    };
    explicit OldTabSampleList(Shape shape);

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    std::shared_ptr<CustomSegView> segView() const { return segView_; }
    // The right bar button, when the list has one.
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_; }
    void addTheRightBtn();
    // The "编辑" button's action; does nothing.
    void edite() {}

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

protected:
    // A job or post row with the fixed sample texts (reused by "positionCell").
    static std::shared_ptr<plat::TableViewCell> positionRow(plat::TableView &tableView);

private:
    Shape shape_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<CustomSegView> segView_;
    std::shared_ptr<plat::Button> rightButton_;
};

// The old tab's red "编辑" button, placed at the right of the screen's navigation bar.
std::shared_ptr<plat::Button> addOldTabEditButton(plat::ViewController &screen, plat::Control::Action action);
