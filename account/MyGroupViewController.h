#pragma once

#include "account/MyGroupTableViewCell.h"
#include "account/OldTabSampleList.h"

// The old personal tab's group-buy order sample: ten fixed order rows whose pay button does
// nothing. Nothing opens this screen.
class MyGroupViewController : public OldTabSampleList, public MyGroupTableViewCellDelegate {
public:
    MyGroupViewController();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    // Does nothing.
    void payTheorder(MyGroupTableViewCell &cell) override;
};
