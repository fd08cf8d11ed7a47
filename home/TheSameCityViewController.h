#pragma once

#include "ui/FuUIViewViewController.h"

// The app's base screen with nothing added.
class TheSameCityViewController : public FuUIViewViewController {};
