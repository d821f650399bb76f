// What the lists of posts share: the post cell as their row, every row as tall as the cell draws it,
// and the same answers to the cell's touches: forward opens the forward composer, the text and the
// comment area the post detail, the box the quoted object, and the like is sent. A row itself opens
// nothing. Base of the
// feed, one user's posts and an item's comments. Held by its navigation stack; main thread only.
#pragma once

#include "community/DynamicCell.h"
#include "community/DynamicDelegates.h"
#include "core/Endpoint.h"
#include "core/models/DynamicModel.h"
#include "list/CoreListVC.h"
#include "list/LTConfigModel.h"

#include <QString>

#include <memory>

class DynamicListVC : public CoreLTVC, public DynamicCellDelegate, public ForwardDynamicDelegate {
  public:
    static constexpr int kPageSize = 10;
    static constexpr double kDefaultRowHeight = 130;

    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}

    void forwardDynamic(const std::shared_ptr<DynamicModel>& post) override;
    void commentOnDynamic(const std::shared_ptr<DynamicModel>& post) override;
    void showDynamicDetail(const std::shared_ptr<DynamicModel>& post) override;
    void showObjDynamicDetail(const std::shared_ptr<DynamicModel>& post) override;
    void likeDynamic(const std::shared_ptr<DynamicModel>& post) override;

  protected:
    explicit DynamicListVC(DynamicCell::ObjBox box) : box_(box) {}

    // A new configuration of a list of posts from `endpoint`: the post cell, `lid` as list id, pages
    // of 10 from 1 as "page_flag" and "req_num", pull-down and load-more, a default row height of 130
    // and the back-to-top button.
    template <class Args>
    std::shared_ptr<LTConfigModel> postListConfig(const ListEndpoint<Args, DynamicModel>& endpoint,
                                                  const std::type_identity_t<Args>& args,
                                                  const QString& lid) {
        auto c = std::make_shared<LTConfigModel>();
        c->setSource(endpoint, args);
        configurePostList(*c, lid);
        return c;
    }

    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

  private:
    static void configurePostList(LTConfigModel& config, const QString& lid);
    std::shared_ptr<DynamicModel> postAt(const ui::IndexPath& path) const;

    DynamicCell::ObjBox box_;
};
