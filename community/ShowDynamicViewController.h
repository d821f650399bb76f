// The posts of one user, newest first: "我的动态" for the signed-in user's own, "TA的动态" for anyone
// else's. The profile sets `userId` and pushes it. Held by its navigation stack; main thread only.
#pragma once

#include "community/DynamicListVC.h"

class ShowDynamicViewController : public DynamicListVC {
  public:
    ShowDynamicViewController() : DynamicListVC(DynamicCell::ObjBox::Shown) {}

    QString userId() const { return userId_; }
    // Set before the screen loads.
    void setUserId(const QString& userId) { userId_ = userId; }

    void viewDidLoad() override;
    void config();
    // After a forward made from here: the list refreshes from its first page.
    void reloadDynamicData() override;

  private:
    QString userId_;
};
