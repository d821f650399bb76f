// The discussion of one item of an exchange: its posts as rows without the quoted-object box (they
// all quote this item). The item detail sets `obj_id` (market id and item code joined by "-") and
// `vcTitle` (the item's name) and pushes it. A forward made from here reloads nothing. Held by its
// navigation stack; main thread only.
#pragma once

#include "community/DynamicListVC.h"

class CommentLst : public DynamicListVC {
  public:
    CommentLst() : DynamicListVC(DynamicCell::ObjBox::Hidden) {}

    QString obj_id() const { return obj_id_; }
    void setObj_id(const QString& objId) { obj_id_ = objId; }
    QString vcTitle() const { return vcTitle_; }
    void setVcTitle(const QString& title) { vcTitle_ = title; }

    void viewDidLoad() override;
    void config();

  private:
    QString obj_id_;
    QString vcTitle_;
};
