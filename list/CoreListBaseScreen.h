// The screen the list controllers stand on. Until the app's base screen is there, the toolkit's
// controller serves.
#pragma once

#include "platform/ui/ViewController.h"

using CoreListBaseScreen = ui::ViewController;
