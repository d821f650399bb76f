// The bounds a web page's HTML is kept within before the web view parses and lays it out, so that no
// page, however it is made, takes the layout more than a few seconds or its thread's whole stack:
// elements nested deeper than a few dozen levels and tables inside tables past a small depth are
// flattened (their content stays, in the element around them), a block's text past a length is cut
// with an ellipsis, a run of text with no place to break a line gets one now and then, and a page
// longer than the bound is cut at a tag (a page of plain text likewise, line by line). Ordinary pages
// pass through unchanged. Pure functions; any
// thread.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace ui {

struct MarkupBounds {
    int maxDepth = 32;                // elements open at once
    int maxTableDepth = 3;            // tables inside tables, the outermost counting one
    int maxBlockLength = 16 * 1024;   // characters of one paragraph, cell or line of preformatted text
    int maxUnbrokenRun = 256;         // characters with no place to break a line between them
    int maxLength = 4 * 1024 * 1024;  // characters of the page's HTML
};

// `html` within `bounds`. Asks `cancelled` now and then as it goes, and gives nothing once it says so.
std::optional<QString> boundedMarkup(QStringView html, const MarkupBounds& bounds = {},
                                     const std::function<bool()>& cancelled = {});
// The same for a page of plain text, whose lines are its blocks.
std::optional<QString> boundedText(QStringView text, const MarkupBounds& bounds = {},
                                   const std::function<bool()>& cancelled = {});

}  // namespace ui
