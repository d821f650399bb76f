// The app's start-up: plugs the app frame into the core, makes the application delegate and launches
// the app, which builds the window with the side drawer and starts the kits. Called once by the
// program's main, which shows the window it returns (or walks it offscreen). Main thread only.
#pragma once

#include <memory>

namespace ui {
class Window;
}

std::shared_ptr<ui::Window> startApplication();

// The end of the run: the application terminates (the cache writes what it holds in memory), the
// writes asked for so far reach the disk, then it lets go of the delegate and the drawer, so that
// every screen goes while the program still runs.
void stopApplication();
