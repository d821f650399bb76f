// The steps the app adds to the program's walks (tools/walk), each of which knows one of the app's
// screens; the walk runner itself knows none. Main thread only.
#pragma once

#include "tools/walk/Script.h"

walk::CustomSteps appWalkSteps();
