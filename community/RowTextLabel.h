// How the community's rows set up the rich label of their text (posts, messages): in
// `Style::kPostTextFont` (13 points), faces drawn from the face table, web links, as many lines as
// the text needs; and the one label, set up the same way, that measures a row's text, so that the
// measure is the layout the row draws. Main thread only.
#pragma once

#include "richtext/RovaEmojiLabel.h"

namespace RowTextLabel {

void setUp(RovaEmojiLabel& label);

// The measuring label, set up once. It stays for the program's life: a view must not outlive the
// application's fonts at exit. A fresh start of the app (in tests) makes a new one.
RovaEmojiLabel& measuring();

}  // namespace RowTextLabel
