#include "app/program/ChatShowcase.h"

#include "frame/CommonViewController.h"
#include "frame/Style.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "richtext/chat/FacialView.h"
#include "richtext/chat/FennChatBarMoreView.h"
#include "richtext/chat/FennMessageToolBar.h"
#include "richtext/chat/FennRecordView.h"
#include "views/ViewAddBorder.h"
#include "views/ViewLayer.h"

namespace {

// A caption over a part of a showcase; returns the y under it.
double caption(ui::View& in, const QString& text, double y) {
    auto label = std::make_shared<ui::Label>(ui::Rect{12, y, in.bounds().width() - 24, 24});
    label->setFont(Style::kCaptionFont);
    label->setTextColor(Style::kGalleryCaption);
    label->setText(text);
    in.addSubview(label);
    return y + 24;
}

// The chat bars' bottom panels stand on their grey under a hairline, as the bars place them.
void asBottomPanel(ui::View& panel) {
    panel.setBackgroundColor(Style::kInputPanel);
    ViewAddBorder::addTopBorderWithColor(panel, Style::kLine, Style::kHairline);
}

// The attachment panels: a one-to-one chat's, a group chat's first page and the editor's row.
class PanelsShowcase : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("附件面板"));
        ui::View& page = *view();
        const double w = page.bounds().width();
        double y = caption(page, QStringLiteral("单聊的附件面板"), 4);
        auto single = FennChatBarMoreView::initWithFrame({0, y, w, 90}, false);
        asBottomPanel(*single);
        page.addSubview(single);
        y = caption(page, QStringLiteral("群聊的附件面板（两页）"), y + 94);
        auto group = FennChatBarMoreView::initWithFrame({0, y, w, 180}, true);
        asBottomPanel(*group);
        page.addSubview(group);
        y = caption(page, QStringLiteral("编辑器的附件面板"), y + 184);
        auto row = RichEditMoreView::initWithFrame({0, y, w, 90});
        asBottomPanel(*row);
        page.addSubview(row);
    }
};

// The recording overlay, loud and about to be cancelled, over the emoji face grid at the bottom.
class VoiceAndFacesShowcase : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("录音与表情"));
        ui::View& page = *view();
        const double w = page.bounds().width(), h = page.bounds().height();
        const double y = caption(page, QStringLiteral("录音提示：音量与松开取消"), 4);
        auto loud = FennRecordView::initWithFrame({(w / 2 - 140) / 2, y + 6, 140, 140});
        loud->recordButtonTouchDown();
        loud->setVoiceImageWithVoiceSound(0.6);
        page.addSubview(loud);
        auto cancelling = FennRecordView::initWithFrame({w / 2 + (w / 2 - 140) / 2, y + 6, 140, 140});
        cancelling->recordButtonTouchDown();
        cancelling->recordButtonDragOutside();
        page.addSubview(cancelling);

        auto grid = FacialView::initWithFrame({0, h - 200, w, 200});
        grid->loadFacialView(0, {w, 200});
        asBottomPanel(*grid);
        grid->setAutoresizingMask(ui::FlexibleTopMargin);
        page.addSubview(grid);
        auto gridCaption = std::make_shared<ui::View>(ui::Rect{0, h - 228, w, 24});
        gridCaption->setAutoresizingMask(ui::FlexibleTopMargin);
        caption(*gridCaption, QStringLiteral("Unicode 表情面板"), 0);
        page.addSubview(gridCaption);
    }
};

// A chat screen with its input bar at the bottom, for a one-to-one or a group chat. The bar follows
// the keyboard only on the chat screens it knows by name, which the app does not have; this screen
// moves it above the keyboard itself, as a chat screen would, so that its typing state can be seen.
class ChatBarShowcase : public CommonViewController {
  public:
    explicit ChatBarShowcase(bool group) : group_(group) {}

    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(group_ ? QStringLiteral("群聊输入栏") : QStringLiteral("单聊输入栏"));
        ui::View& page = *view();
        const double w = page.bounds().width(), h = page.bounds().height();
        caption(page, QStringLiteral("按住说话、表情和附件，一次只开一个"), 4);
        bar_ = FennMessageToolBar::initWithFrame({0, h - FennMessageToolBar::defaultHeight(), w, 0});
        bar_->setIsGroup(group_);
        bar_->setAutoresizingMask(ui::FlexibleTopMargin);
        page.addSubview(bar_);

        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        platform::NotificationCenter::defaultCenter().addObserver(
            shared_from_this(), ui::kKeyboardWillChangeFrameNotification,
            [weak](const platform::Notification& n) {
                if (auto screen = std::static_pointer_cast<ChatBarShowcase>(weak.lock()))
                    screen->keyboardMoves(n);
            });
    }

  private:
    // The bar's bottom edge goes to the keyboard's top, or to the bottom of the screen.
    void keyboardMoves(const platform::Notification& n) {
        const QRectF end = n.userInfo.value(ui::kKeyboardFrameEndUserInfoKey).toRectF();
        const double top = view()->convertPointFromWindow({0, end.top()}).y;
        const double bottom = std::min(top, view()->bounds().height());
        animateAlongKeyboard(n.userInfo, [this, bottom] {
            const ui::Rect f = bar_->frame();
            bar_->setFrame({f.x(), bottom - f.height(), f.width(), f.height()});
        });
    }

    bool group_;
    std::shared_ptr<FennMessageToolBar> bar_;
};

// A picture with its reflection, and spins: one paused a quarter of the way round, one running.
class EffectsShowcase : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("图层效果"));
        ui::View& page = *view();
        const double w = page.bounds().width();
        double y = caption(page, QStringLiteral("倒影"), 4);
        auto stage = std::make_shared<ui::View>(ui::Rect{0, y, w, 150});
        stage->setBackgroundColor(Style::kSurface);
        ViewLayer::reflectImage(ui::Image::named(QStringLiteral("NewVoiceFeedback006")),
                                {(w - 70) / 2, 10, 70, 70}, 0.5, *stage);
        page.addSubview(stage);

        y = caption(page, QStringLiteral("旋转：暂停在四分之一处，和一直在转的"), y + 156);
        paused_ = spinner({w / 4 - 30, y + 10});
        running_ = spinner({3 * w / 4 - 30, y + 10});
        ViewLayer::startRotationAnimatingWithDuration(*paused_, 2);
        ViewLayer::startRotationAnimatingWithDuration(*running_, 2);
        // Half a second into a half turn every two seconds: a quarter of the way round, it stops.
        std::weak_ptr<ui::View> weak = paused_;
        pause_ = platform::Timer::scheduled(platform::Seconds(0.5), platform::Repeat::Once,
                                            [weak](platform::Timer&) {
                                                if (auto spun = weak.lock()) ViewLayer::pauseAnimating(*spun);
                                            });
    }

  private:
    std::shared_ptr<ui::ImageView> spinner(ui::Point at) {
        auto image = std::make_shared<ui::ImageView>(ui::Rect{at.x, at.y, 60, 60});
        image->setImage(ui::Image::named(QStringLiteral("moreActivity")));
        view()->addSubview(image);
        return image;
    }

    std::shared_ptr<ui::ImageView> paused_, running_;
    std::shared_ptr<platform::Timer> pause_;
};

}  // namespace

namespace ChatShowcase {

QStringList names() {
    return {QStringLiteral("chat-bar"), QStringLiteral("chat-bar-group"), QStringLiteral("panels"),
            QStringLiteral("voice-and-faces"), QStringLiteral("effects")};
}

std::shared_ptr<ui::ViewController> make(const QString& name) {
    if (name == u"chat-bar") return std::make_shared<ChatBarShowcase>(false);
    if (name == u"chat-bar-group") return std::make_shared<ChatBarShowcase>(true);
    if (name == u"panels") return std::make_shared<PanelsShowcase>();
    if (name == u"voice-and-faces") return std::make_shared<VoiceAndFacesShowcase>();
    if (name == u"effects") return std::make_shared<EffectsShowcase>();
    return nullptr;
}

}  // namespace ChatShowcase
