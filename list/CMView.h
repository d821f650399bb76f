// The status overlay of a list without rows: a picture, a spinner, a message and a second line, and
// for the failed or empty kind a tap that retries. It covers its superview from offsetY down.
// Made and removed by CoreViewNetWorkStausManager; owned by the view it covers; main thread only.
#pragma once

#include "list/LayoutConstraint.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CMView : public ui::View {
  public:
    // 0 loading, 1 loading without picture, 2 plain, 3 failed or empty (a tap retries).
    enum Type : qint32 { Loading = 0, LoadingWithoutPicture = 1, Plain = 2, Failed = 3 };
    using FailClickBlock = std::function<void()>;

    // A new overlay as its layout gives it, then type, texts and offset in this order; the block is
    // kept only for type 3.
    static std::shared_ptr<CMView> cmViewWithType(qint32 type, const std::optional<QString>& msg,
                                                  const std::optional<QString>& subMsg, double offsetY,
                                                  FailClickBlock failClickBlock);

    CMView();

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& idv() const { return idv_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& subMsgLabel() const { return subMsgLabel_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }

    qint32 type() const { return type_; }
    // A type equal to the current one is ignored, so a new overlay keeps its layout's look for 0.
    void setType(qint32 type);
    std::optional<QString> msg() const { return msg_; }
    // Nothing takes the first line out of the overlay; an empty text keeps it, empty.
    void setMsg(const std::optional<QString>& msg);
    std::optional<QString> subMsg() const { return subMsg_; }
    void setSubMsg(const std::optional<QString>& subMsg);
    double offsetY() const { return offsetY_; }
    void setOffsetY(double y) { offsetY_ = y; }
    const FailClickBlock& failClickBlock() const { return failClickBlock_; }
    void setFailClickBlock(FailClickBlock block) { failClickBlock_ = std::move(block); }

    // The scroll view that a finger dragging on the overlay drags: the list under it, which can then
    // be pulled to refresh. A tap still reaches the overlay.
    void setPullTarget(std::weak_ptr<ui::ScrollView> target) { pullTarget_ = std::move(target); }

    LayoutConstraint& msgLabelMarginConstraint() { return msgMargin_; }
    LayoutConstraint& idvMarginConstraint() { return idvMargin_; }
    LayoutConstraint& subMsgMarginConstraint() { return subMsgMargin_; }

    // The button's action: the retry, for type 3 with a block.
    void btnClick();

    void didMoveToSuperview() override;
    void layoutSubviews() override;

  private:
    void setUp();
    // A drag on the overlay drags the list under it.
    void pulled(ui::PanGestureRecognizer& pan);

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ActivityIndicatorView> idv_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> subMsgLabel_;
    std::shared_ptr<ui::Button> button_;
    qint32 type_ = Loading;
    std::optional<QString> msg_;
    std::optional<QString> subMsg_;
    double offsetY_ = 0;
    LayoutConstraint msgMargin_{*this, 10};
    LayoutConstraint idvMargin_{*this, 12};
    LayoutConstraint subMsgMargin_{*this, 6};
    FailClickBlock failClickBlock_;
    std::weak_ptr<ui::ScrollView> pullTarget_;
};
