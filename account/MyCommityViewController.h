#pragma once

#include "account/OldTabSampleList.h"

// The old personal tab's sample of community posts and replies: ten fixed rows of MyPositionTableViewCell.
class MyCommityViewController : public OldTabSampleList {
public:
    MyCommityViewController();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
};
