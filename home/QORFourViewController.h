#pragma once

#include "platform/view/ViewController.h"

// The discover tab's root screen.
class QORFourViewController : public plat::ViewController {};
