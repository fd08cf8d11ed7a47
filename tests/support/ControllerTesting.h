#pragma once

#include "platform/view/ActionSheet.h"
#include "platform/view/AlertView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/ViewController.h"
#include "platform/view/Window.h"

#include <QString>

#include <memory>

// Driving screens in tests: a window with a root controller, waiting out animations, and
// tapping alerts, action sheets, back buttons and tabs through real touches.
namespace testing_support {

// A new key window (320 x 568) with `controller` as its root, shown; animations finished.
std::shared_ptr<plat::Window> showInWindow(const std::shared_ptr<plat::ViewController> &controller);
// Turns the event loop until no animation and no controller transition runs for three turns in a
// row (bounded as waitUntil is: false when they still run after `timeoutMs`, with what ran
// printed).
bool finishAnimations(int timeoutMs = 20000);

// The alert on screen, or null.
std::shared_ptr<plat::AlertView> currentAlert();
// Taps the button of the current alert (sheet) with that title and waits for it to go away.
// False when there is no such button.
bool tapAlertButton(const QString &title);
bool tapActionSheetButton(const QString &title);
// Taps the back button in the navigation bar (the default one, or the first left item).
bool tapBackButton(const std::shared_ptr<plat::NavigationController> &nav);
// Taps item `index` of the tab bar.
bool tapTab(const std::shared_ptr<plat::TabBarController> &tabs, int index);

} // namespace testing_support
