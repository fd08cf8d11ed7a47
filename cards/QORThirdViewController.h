#pragma once

#include "platform/view/ViewController.h"

// The card bag tab's root screen; the tab shell's login gate recognises the tab by this class.
class QORThirdViewController : public plat::ViewController {};
