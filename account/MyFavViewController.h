#pragma once

#include "account/OldTabSampleList.h"

// The old personal tab's favourites sample: twenty fixed listing rows.
class MyFavViewController : public OldTabSampleList {
public:
    MyFavViewController();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
};
