// The screens that start-up, the side menu and the push routing open, made in one place: the market
// board and the watch-list board in the drawer's centre, the other entries of the side menu, the own
// profile and the announcement a notification points at; and, installed at start-up, how the screens
// of one subsystem make those of another that they cannot include. A screen whose subsystem is not built yet
// makes nothing and leaves a developer line saying so; the caller then opens nothing. Main thread.
#pragma once

#include <QString>

#include <memory>

namespace ui {
class ViewController;
}

namespace AppScreens {

using Screen = std::shared_ptr<ui::ViewController>;

// Hands the lower layers their makers of screens above or beside them: the item detail that the
// community's quoted objects open, and the watch-list, posts and message composer that the profile
// opens. Called once at start-up.
void installOpeners();

// The market board: the home screen, at the root of the drawer's centre.
Screen makeBoardScreen();
// The watch-list of the user `userIdQuery`, in the drawer's centre.
Screen makeUserCollectBoardScreen(const QString& userIdQuery);

Screen makeFeaturedTopicScreen();
Screen makeDynamicScreen();
Screen makeAnnouncementScreen();
Screen makePushSettingScreen();
Screen makeHelpScreen();
Screen makeMsgListScreen();
Screen makeAboutScreen();
// The signed-in user's own profile.
Screen makePersonInfoScreen();
// The page of one announcement, titled `title`.
Screen makeAnnounceDetailScreen(qint64 announcementId, const QString& title);

}  // namespace AppScreens
