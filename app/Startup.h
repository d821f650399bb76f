// The app's start-up: builds the app's window and first screen, makes the window key and launches
// the app on it. Called once by the program's main, which shows the window it returns (or walks it
// offscreen). Main thread only.
#pragma once

#include <memory>

namespace ui {
class Window;
}

std::shared_ptr<ui::Window> startApplication();
