// The author's part of the community's rows (posts, messages, comments): the avatar at the row's left, which
// opens the author's profile, and beside it the name line: the name in `Style::kAuthorFont`, cut
// short before it runs under the row's right-hand parts, and the verified mark after it for a
// verified author. Main thread only.
#pragma once

#include "account/HeadImageView.h"
#include "frame/Style.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QString>

#include <memory>

namespace RowAuthor {

// Where a row puts the author: the avatar's top, the name line's top (the mark 2.5 lower) and the
// name's font. Posts and messages take the defaults; a comment's row stands a little higher
// with a smaller name.
struct Look {
    double avatarTop = 10;
    double nameTop = 9;
    ui::Font nameFont = Style::kAuthorFont;
};

struct Views {
    std::shared_ptr<HeadImageView> avatar;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::ImageView> checked;
};

// The views, added to `content`: the 36-point avatar at 8 from the left, the name line from `left`.
Views make(ui::View& content, double left, const Look& look = {});

// Shows one author: the avatar's user id and picture (the placeholder until it comes), the name as
// wide as it draws but no wider than the screen's width less 135 less its left, and the mark 8 after
// it while `userCheck` is 1 or more (otherwise hidden and without width, 8 after the name). Whether
// the mark shows.
bool fill(const Views& views, const QString& userId, const QString& icon, const QString& name,
          const QString& userCheck);

}  // namespace RowAuthor
