#pragma once

#include "classifieds/SampleDetailViewController.h"
#include "classifieds/SampleListViewController.h"
#include "platform/view/TextField.h"
#include "platform/core/StringConstant.h"

#include <memory>

namespace plat {
class Button;
class ScrollView;
}
class HeadScrollView;

// The beauty hub "丽人": a banner of shipped pictures over five tiles; tile 0 opens the beauty
// news list (kind "3"), tiles 1 to 4 the service list of kinds "1" to "4". Nothing is sent.
class BeautyPersonViewController : public FuUIViewViewController {
public:
    BeautyPersonViewController();
    void viewDidLoad() override;

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }
    // The tiles' images and titles by tag (empty outside 0 to 4).
    static QString tileImage(int tag);
    static QString tileTitle(int tag);
    static QString tileText();

    void loadTheUI();
    void jumpToTheSecondClassViewController(const plat::Button &tile);

private:
    std::shared_ptr<plat::ScrollView> scrollView_;
    std::shared_ptr<HeadScrollView> banner_;
};

// A beauty service list of kind `type` ("1" 时尚街拍, "2" 美容美体, "3" 美人美甲, "4" 时尚街; any
// other kind has no title): a search field that only closes the keyboard, a banner of shipped
// pictures and 20 identical sample businesses, each opening the service detail (the row stays
// selected). Nothing is sent.
class BeautyFaceViewController : public SampleListViewController, public plat::TextFieldDelegate {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";
    static constexpr int kRows = 20;

    BeautyFaceViewController();

    // Set by the opener before the view loads.
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    // The list's title for a kind; empty for an unknown kind.
    static QString titleForType(const QString &type);

    void viewDidLoad() override;

    std::shared_ptr<plat::TextField> searchField() const { return searchField_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }

    void theSearch();
    bool textFieldShouldReturn(plat::TextField &textField) override;

protected:
    void fillRow(GroupTableViewCell &cell) override { fillBusinessRow(cell); }
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString type_;
    std::shared_ptr<plat::TextField> searchField_;
    std::shared_ptr<HeadScrollView> banner_;
};

// The service detail "详情": a business's title, category, company, area and contact lines over
// the fixed page.
class BeautyFaceDetailViewController : public SampleDetailViewController {
public:
    static QString sampleTitle();
    static QString sampleCompany();

    BeautyFaceDetailViewController();

protected:
    QRectF addFacts(double width) override;
};

// The banner the sample lists put above their rows: shipped pictures, (0, 0, W, 76).
std::shared_ptr<HeadScrollView> sampleListBanner();
