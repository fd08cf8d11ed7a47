/*
 * Passes loading and memory warnings straight to the page-view controller.
 */
#include "cards/QrScaningViewController.h"

void QrScaningViewController::viewDidLoad() { plat::PageViewController::viewDidLoad(); }

void QrScaningViewController::didReceiveMemoryWarning() { plat::PageViewController::didReceiveMemoryWarning(); }
