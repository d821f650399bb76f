// Laid-out texts kept for reuse: one frame per attributed text, width and line limit, so that a text
// measured once (a row's height) is not set again to be drawn, by the same label or by another.
// Bounded: the least recently used frames go first. Main thread only, as frames are.
#pragma once

#include "platform/ui/TextLayout.h"

#include <memory>

namespace TextFrameCache {

// The frame of `text` laid out `width` wide (unbounded when not positive), unbounded in height, with
// at most `maxLines` lines (0: no limit).
std::shared_ptr<const ui::TextFrame> frame(const ui::AttributedString& text, double width, int maxLines);

// How many frames were set since the start (for the tests of the cache's use).
std::size_t framesSet();

}  // namespace TextFrameCache
