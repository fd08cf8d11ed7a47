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
// Taps the button of the current alert (sheet) with that title, once its animations have ended and
// the app is quiet as tap() waits for it, and waits for it to go away. False when there is no
// such button. The Now form does not wait for a quiet app (a reply may be held meanwhile).
bool tapAlertButton(const QString &title);
bool tapAlertButtonNow(const QString &title);
bool tapActionSheetButton(const QString &title);
// Taps the back button in the navigation bar (the default one, or the first left item), once the
// app is quiet as tap() waits for it; the Now form at once, to leave while a reply is on its way.
bool tapBackButton(const std::shared_ptr<plat::NavigationController> &nav);
bool tapBackButtonNow(const std::shared_ptr<plat::NavigationController> &nav);
// Taps item `index` of the tab bar, once the app is quiet as tap() waits for it; the Now form at
// once.
bool tapTab(const std::shared_ptr<plat::TabBarController> &tabs, int index);
bool tapTabNow(const std::shared_ptr<plat::TabBarController> &tabs, int index);

} // namespace testing_support
