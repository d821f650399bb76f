// What the featured articles and the exchanges' announcements share: a screen at the root of the
// drawer's centre that asks the service once for its sorts and shows one tab per sort in the paged
// tab container, each tab a list of that sort, made when the tab is first shown; a marker stands at
// the strip's right end, with tabs or without. A failed request shows the error toast and leaves no
// tabs. Each twin names its title, its sorts and the list a sort makes. Held by its navigation stack;
// the drawer weakly; main thread only.
#pragma once

#include "core/Endpoints.h"
#include "frame/CommonViewController.h"
#include "frame/DrawerChildScreen.h"
#include "list/CorePagesView.h"
#include "platform/ui/ImageView.h"

#include <memory>

class ContentAreaViewController : public CommonViewController, public DrawerChildScreen {
  public:
    static constexpr double kMarkerWidth = 15;
    static inline const QString kMarkerImage = QStringLiteral("Image_rightImg");

    void viewDidLoad() override;
    // The title, the drawer's button and drag, then the tabs.
    void prepareViewAndData();
    // The container's colours and marker, then the sorts from the service.
    void loadPageView();
    // Made on first use, for this screen and without tabs.
    const std::shared_ptr<CorePagesView>& pagesView();
    const std::shared_ptr<ui::View>& markerView() const { return markerView_; }

  protected:
    virtual QString areaTitle() const = 0;
    virtual const Endpoint<NoArguments, reading::Records<TopicModel>>& sortsEndpoint() const = 0;
    // The list of one sort, the page of its tab.
    virtual std::shared_ptr<ui::ViewController> makeSortList(std::shared_ptr<TopicModel> topic) const = 0;

  private:
    void showSorts(const reading::Records<TopicModel>& sorts);

    std::shared_ptr<CorePagesView> pagesView_;
    std::shared_ptr<ui::View> markerView_;
};
