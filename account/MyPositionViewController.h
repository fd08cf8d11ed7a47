#pragma once

#include "account/OldTabSampleList.h"

// The old personal tab's sample of résumés and job posts: ten fixed rows of MyPositionTableViewCell.
class MyPositionViewController : public OldTabSampleList {
public:
    MyPositionViewController();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
};
