#include "app/program/WalkSteps.h"

walk::CustomSteps appWalkSteps() {
    // The side menu's "menu open" and "menu close" join here with the drawer that holds the menu.
    return {};
}
