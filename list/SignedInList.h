// What a list of the signed-in user's own (the messages, the own watch-list) does about who is signed
// in. While nobody is, the list shows its signed-out state: its rows and refresh controls go, replies
// still on their way are dropped, nothing is asked of the service, and an overlay says the list needs
// a sign-in; a tap on it opens the sign-in screen. When the list comes into view for another user
// than the one it lists, it lists the new user's from the start. Free functions on the list; main
// thread only.
#pragma once

#include "list/CoreListVC.h"

#include <QString>

#include <functional>
#include <optional>

namespace SignedInList {

inline const QString kSignedOutMsg = QStringLiteral("您还没有登录");
inline const QString kSignedOutSubMsg = QStringLiteral("登录后才能查看，点击屏幕登录");

// The id of the user signed in now; none while nobody is.
std::optional<QString> signedInUserId();

// The list's signed-out state.
void showSignedOut(CoreListVC& list);

// Before the list comes into view with the rows of `listedUserId`: false while nobody is signed in
// (the signed-out state shows, and the list must not load); when someone else is signed in,
// `listUser` is told whom to list first, and the list loads that user's from its first page.
bool prepareToAppear(CoreListVC& list, const QString& listedUserId,
                     const std::function<void(const QString& userId)>& listUser);

}  // namespace SignedInList
