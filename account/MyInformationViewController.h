#pragma once

#include "platform/view/TextField.h"
#include "ui/FuUIViewViewController.h"

#include <QMap>
#include <QList>
#include <QStringList>

#include <memory>

namespace plat {
class Button;
class GestureRecognizer;
class ImageView;
} // namespace plat

// The old personal tab's account information sample: a read-only panel (name, e-mail and the
// followed communities) and an edit form behind it; the right button ("编辑" / "完成") flips
// the two. Nothing typed or ticked leaves the screen.
class MyInformationViewController : public FuUIViewViewController, public plat::TextFieldDelegate {
public:
    // A selection record: the single key "selct", "0" not selected or "1" selected.
    using SelectRecord = QMap<QString, QString>;

    MyInformationViewController();
    void viewDidLoad() override;

    void addTheRightBtn();
    // Flips the panels and renames the button.
    void edite();
    void loadTheUpView();
    void loadTheDownView();
    // A clear block of the followed communities, two to a 30-point row, one selection record
    // appended for each entry. With `hasImg` each entry gets a tappable tick box.
    std::shared_ptr<plat::View> addTheCommity(const QStringList &array, bool hasImg);
    // A tick box was tapped: toggles its picture and the record at its tag.
    void selectTheImg(plat::GestureRecognizer &recognizer);
    // Swaps the screen view's subviews at the two positions (out-of-range positions do nothing).
    void exchangeTheViewSubViewIndex(int first, int second);

    bool textFieldShouldReturn(plat::TextField &textField) override;

    std::shared_ptr<plat::View> upView() const { return upView_; }
    std::shared_ptr<plat::View> downView() const { return downView_; }
    std::shared_ptr<plat::Button> navgitionItemButton() const { return navgitionItemButton_; }
    bool exchange() const { return exchange_; }
    std::shared_ptr<plat::TextField> nameTextField() const { return nameTextField_; }
    std::shared_ptr<plat::TextField> emaiTextField() const { return emaiTextField_; }
    const QList<SelectRecord> &selectArray() const { return selectArray_; }

private:
    void addFieldLabels(const std::shared_ptr<plat::View> &panel);
    void flipFromLeft(const std::function<void()> &changes);

    std::shared_ptr<plat::View> upView_;
    std::shared_ptr<plat::View> downView_;
    std::shared_ptr<plat::Button> navgitionItemButton_;
    bool exchange_ = false;
    std::shared_ptr<plat::TextField> nameTextField_;
    std::shared_ptr<plat::TextField> emaiTextField_;
    QList<SelectRecord> selectArray_;
    std::shared_ptr<plat::ImageView> flipCover_; // the picture of the panel going away
    int flipSerial_ = 0;
};
