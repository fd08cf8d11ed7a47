#pragma once

#include "news/BannerListViewController.h"
#include "platform/core/StringConstant.h"

#include <QString>

#include <memory>

// The estates of the city (`type` "0", "城区小区") or of the towns (`type` "1", "乡镇小区"): a
// banner of sample pictures over 50 sample rows, each a picture beside an estate tile, the sides
// changing with the row. Every row opens the district home "花园小区A". It sends nothing.
class TownModelViewController : public BannerListViewController {
public:
    static constexpr plat::StringConstant kReuseIdentifier = u"commityCell";
    static constexpr int kRows = 50;

    TownModelViewController();
    ~TownModelViewController() override;

    // Set by the opener before the view loads.
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }

    void viewDidLoad() override;

    // The estate tile of row `row` and whether the picture is on the left.
    static QString tilePicture(int row);
    static bool pictureOnLeft(int row);
    static QString sampleAddress();

    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    QString type_;
};
