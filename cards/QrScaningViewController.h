#pragma once

#include "platform/view/PageViewController.h"

// A page-view scanner shell that nothing opens: it adds nothing to the page-view controller, whose
// loading and memory warnings it passes on.
class QrScaningViewController : public plat::PageViewController {
public:
    using plat::PageViewController::PageViewController;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
};
