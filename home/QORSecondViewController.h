#pragma once

#include "platform/view/ViewController.h"

// The nearby tab's root screen.
class QORSecondViewController : public plat::ViewController {};
