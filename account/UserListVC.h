// One user's follows or fans as a paged list of user rows, ten a page, with pull-down refresh and
// load-more; a row opens that user's profile as another user's. Made by the profile, which names the
// list, the user and the title before pushing it. Held by its navigation stack; main thread only.
#pragma once

#include "account/ProfileOpeners.h"
#include "list/CoreListVC.h"

#include <QString>

class UserListVC : public CoreLTVC {
  public:
    // Which of a user's lists the screen shows.
    using List = ProfileOpeners::UserList;
    static constexpr int kPageSize = 10;
    static constexpr double kRowHeight = 70;

    UserListVC(List list, const QString& userIdQuery, const QString& vcTitle)
        : list_(list), userIdQuery_(userIdQuery), vcTitle_(vcTitle) {}

    List list() const { return list_; }
    const QString& userIdQuery() const { return userIdQuery_; }
    const QString& vcTitle() const { return vcTitle_; }

    void viewDidLoad() override;
    // The list of userIdQuery's follows or fans, with the signed-in user's id when there is one.
    void config();

    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The profile of the user at `path` of a list of user rows, pushed onto the list's own stack;
    // shared by every list of users.
    static void openRow(CoreLTVC& screen, ui::TableView& table, const ui::IndexPath& path);
    // The paging, rows and look that every list of users shares, for a record whose source is set.
    static void configureUserRows(LTConfigModel& config, const QString& lid);

  private:
    List list_;
    QString userIdQuery_;
    QString vcTitle_;
};
