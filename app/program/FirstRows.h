// What start-up is measured to: the first drawn frame that shows a page of the market board's rows.
// The program's --first-rows and the start-up benchmark share it. Main thread.
#pragma once

#include <cstddef>
#include <functional>

namespace ui {
class Automation;
class HostWidget;
class Window;
}  // namespace ui

namespace first_rows {

// A page is on screen when this many rows show their texts.
inline constexpr std::size_t kRowsOnScreen = 5;

bool shown(const ui::Automation& driver);

// The frame the window shows: the host's own paint in a desktop window, else (offscreen) a paint of
// the whole window at scale 2, as the host would paint it.
void drawFrame(ui::Window& window, ui::HostWidget* host);

// Calls `drawn` once, right after the frame that first shows the rows. The rows are looked for each
// time the event loop has done its work and is about to wait, so that looking delays the app in
// nothing.
void whenDrawn(ui::Window& window, ui::HostWidget* host, std::function<void()> drawn);

}  // namespace first_rows
