#pragma once

#include "account/OldTabSampleList.h"

// The old personal tab's sample of the user's posts: ten fixed rows of MyPositionTableViewCell.
class MyPublishViewController : public OldTabSampleList {
public:
    MyPublishViewController();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
};
