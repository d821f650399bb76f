// What the cells of both list flavours keep of their row: its model, which the cell fills its views
// from in dataFill, and its index path. LTCell and LCCell each set the model their own way. Main
// thread only.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "platform/ui/Geometry.h"

#include <memory>

class ListCell {
  public:
    virtual ~ListCell() = default;

    const ui::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const ui::IndexPath& path) { indexPath_ = path; }
    const std::shared_ptr<CoreListCommonModel>& model() const { return model_; }

    // Fills the cell's views from model(); empty in the base.
    virtual void dataFill() {}

  protected:
    std::shared_ptr<CoreListCommonModel> model_;

  private:
    ui::IndexPath indexPath_;
};
