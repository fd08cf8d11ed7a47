#pragma once

#include "classifieds/SampleDetailViewController.h"
#include "classifieds/SampleListViewController.h"
#include "platform/core/StringConstant.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace plat {
class GestureRecognizer;
class Label;
class ScrollView;
}
class HeadScrollView;

// The housekeeping list "家政服务": a sideways strip of eight service classes (a tap only makes
// that label blue and the others black), a banner of shipped pictures and 20 identical sample
// businesses, each opening the detail (the row stays selected). Nothing is sent.
class HouseServiceViewController : public SampleListViewController {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"locallCell";
    static constexpr int kRows = 20;

    HouseServiceViewController();
    void viewDidLoad() override;

    static QStringList classNames();
    const std::vector<std::shared_ptr<plat::Label>> &labelArray() const { return labelArray_; }
    std::shared_ptr<plat::ScrollView> classScrollView() const { return classScrollView_; }
    std::shared_ptr<HeadScrollView> banner() const { return banner_; }

    void theClassScrollView(const QStringList &names);
    // A strip label's tap: that label turns blue, every other black.
    void refreshTheListView(plat::GestureRecognizer &tap);

protected:
    void fillRow(GroupTableViewCell &cell) override { fillBusinessRow(cell); }
    void rowTapped(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    std::vector<std::shared_ptr<plat::Label>> labelArray_;
    std::shared_ptr<plat::ScrollView> classScrollView_;
    std::shared_ptr<HeadScrollView> banner_;
};

// The housekeeping detail "家政服务": a centred headline and date over the fixed page, drawn at
// 70 % opacity. The progress overlay covers the screen from the start of the page load; each
// finished load hides it (when still there) and then fits the page. A page that fails keeps the
// overlay until the person leaves.
class HouseServiceDetailViewController : public SampleDetailViewController {
public:
    HouseServiceDetailViewController();
    void viewDidLoad() override;

    std::shared_ptr<plat::Label> headlineLabel() const { return headlineLabel_; }
    std::shared_ptr<plat::Label> dateLabel() const { return dateLabel_; }

    // Writes "Share" to the log.
    void Share() override;
    void webViewDidFinishLoad(plat::WebView &webView) override;

protected:
    void addTheRightBtn() override;
    QRectF addFacts(double width) override;
    void willLoadThePage() override;

private:
    std::shared_ptr<plat::Label> headlineLabel_;
    std::shared_ptr<plat::Label> dateLabel_;
};
