#include "platform/kits/ShareSheet.h"

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kits {

namespace {

constexpr double kIconSize = 56;
constexpr double kTileWidth = 72;
constexpr double kTileHeight = kIconSize + 24;
constexpr double kTitleTop = 14;
constexpr double kTilesTop = 44;
constexpr double kCancelHeight = 50;

// A target's icon, drawn in the colours people know the service by.
class ShareIconView : public ui::View {
  public:
    ShareIconView(ui::Rect frame, QString platform) : View(frame), platform_(std::move(platform)) {
        setUserInteractionEnabled(false);
    }

    void draw(QPainter& p, const ui::Rect& rect) override {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect.toQt();
        const QColor white(255, 255, 255);
        const bool session = platform_ == QLatin1String(SharePlatform::kWechatSession);
        QPainterPath tile;
        tile.addRoundedRect(r, 12, 12);
        p.fillPath(tile, session ? QColor(45, 193, 0) : white);
        p.setPen(Qt::NoPen);
        const double x = r.x(), y = r.y();
        if (session) {
            // Two speech bubbles, the front one outlined.
            p.setBrush(white);
            p.drawEllipse(QRectF(x + 9, y + 13, 27, 22));
            p.setPen(QPen(QColor(45, 193, 0), 1.5));
            p.drawEllipse(QRectF(x + 22, y + 24, 25, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(45, 193, 0));
            for (QPointF eye : {QPointF(17, 22), QPointF(27, 22), QPointF(30, 33), QPointF(39, 33)})
                p.drawEllipse(QPointF(x + eye.x(), y + eye.y()), 1.8, 1.8);
        } else if (platform_ == QLatin1String(SharePlatform::kWechatTimeline)) {
            // A shutter of six coloured blades.
            const QColor blades[] = {{244, 67, 54}, {255, 152, 0},  {255, 214, 0},
                                     {76, 175, 80}, {33, 150, 243}, {156, 39, 176}};
            const QRectF disc(x + 11, y + 11, 34, 34);
            for (int i = 0; i < 6; ++i) {
                p.setBrush(blades[i]);
                p.drawPie(disc, i * 60 * 16, 60 * 16);
            }
            p.setBrush(white);
            p.drawEllipse(QPointF(x + 28, y + 28), 6.5, 6.5);
        } else if (platform_ == QLatin1String(SharePlatform::kSina)) {
            // A red eye under two orange arcs.
            p.setBrush(QColor(230, 22, 45));
            p.drawEllipse(QRectF(x + 9, y + 22, 32, 22));
            p.setBrush(white);
            p.drawEllipse(QRectF(x + 16, y + 28, 15, 11));
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QRectF(x + 19, y + 31, 7, 6));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 153, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(x + 30, y + 8, 18, 18), -10 * 16, 100 * 16);
            p.drawArc(QRectF(x + 33, y + 14, 9, 9), -10 * 16, 100 * 16);
        }
    }

  private:
    QString platform_;
};

// A target of the sheet: the icon over the name. It follows the finger as a control does and clicks
// its index on the sheet when the finger lifts inside.
class ShareTargetTile : public ui::Control {
  public:
    ShareTargetTile(ui::Rect frame, const QString& platform, const QString& title) : Control(frame) {
        icon_ = std::make_shared<ShareIconView>(
            ui::Rect{(frame.width() - kIconSize) / 2, 0, kIconSize, kIconSize}, platform);
        addSubview(icon_);
        auto label = std::make_shared<ui::Label>(ui::Rect{0, kIconSize + 6, frame.width(), 16});
        label->setText(title);
        label->setFont(ui::Font(12));
        label->setTextColor(ui::Color::white(0.27));
        label->setTextAlignment(ui::TextAlignment::Center);
        addSubview(label);
    }

  protected:
    void stateDidChange() override {
        icon_->setAlpha(isHighlighted() ? 0.6 : 1.0);
        Control::stateDidChange();
    }

  private:
    std::shared_ptr<ShareIconView> icon_;
};

}  // namespace

ShareSheet::ShareSheet(const QString& text, bool hasImage, const QStringList& platformNames,
                       std::weak_ptr<ShareKitDelegate> delegate)
    : text_(text), hasImage_(hasImage), delegate_(std::move(delegate)) {
    setTitle(QStringLiteral("分享到"));
    for (const QString& name : platformNames) {
        const QString title = ShareKit::titleForPlatform(name);
        // A platform the kit has no handler for is left out, as the kit does.
        if (title.isEmpty() || platforms_.contains(name)) continue;
        platforms_ << name;
        addButtonWithTitle(title);
    }
    setCancelButtonIndex(addButtonWithTitle(QStringLiteral("取消")));
}

void ShareSheet::buildPanel(ui::Size windowSize) {
    clearPanel();
    const double w = windowSize.width;
    auto add = [this](const ui::ViewPtr& v) {
        addSubview(v);
        panelViews_.push_back(v);
    };

    auto heading = std::make_shared<ui::Label>(ui::Rect{0, kTitleTop, w, 18});
    heading->setText(title());
    heading->setFont(ui::Font(14));
    heading->setTextColor(ui::Color::white(0.45));
    heading->setTextAlignment(ui::TextAlignment::Center);
    add(heading);

    const int n = int(platforms_.size());
    const double gap = std::max(0.0, (w - n * kTileWidth) / (n + 1));
    for (int i = 0; i < n; ++i) {
        auto tile = std::make_shared<ShareTargetTile>(
            ui::Rect{gap + i * (kTileWidth + gap), kTilesTop, kTileWidth, kTileHeight}, platforms_[i],
            buttonTitleAtIndex(i));
        std::weak_ptr<ui::View> weakSelf = weak_from_this();
        tile->addTarget(
            [weakSelf, i](ui::Control&) {
                if (auto self = std::static_pointer_cast<ShareSheet>(weakSelf.lock())) self->click(i);
            },
            ui::ControlEventTouchUpInside);
        add(tile);
    }

    const double cancelTop = kTilesTop + kTileHeight + 16;
    addSeparator(*this, {0, cancelTop - 0.5, w, 0.5});
    auto cancelRow = std::make_shared<ui::View>(ui::Rect{0, cancelTop, w, kCancelHeight});
    cancelRow->setBackgroundColor(ui::Color::whiteColor());
    cancelRow->addSubview(makeButton(cancelButtonIndex(), {0, 0, w, kCancelHeight}, 17, false, false));
    add(cancelRow);

    const double total = cancelTop + kCancelHeight;
    setBackgroundColor(ui::Color::white(0.95));
    setFrame({0, windowSize.height - total, w, total});
}

ui::Rect ShareSheet::offscreenFrame(ui::Size windowSize) const {
    const ui::Rect f = frame();
    return {f.x(), windowSize.height, f.width(), f.height()};
}

void ShareSheet::tellClicked(int index) {
    if (index >= 0 && index < int(platforms_.size())) {
        const QString name = platforms_[index];
        const ShareKit::ShareRecord record = ShareKit::shared().share(name, text_, hasImage_);
        response_ = ShareResponse{
            ShareResponse::kSuccess, name, {{name, record.url.isEmpty() ? record.text : record.url}}};
    } else {
        response_ = ShareResponse{ShareResponse::kCancel, {}, {}};
    }
}

void ShareSheet::tellDidDismiss(int) {
    // A sheet taken away without a choice counts as cancelled, so the delegate always hears an end.
    const ShareResponse response = response_.value_or(ShareResponse{ShareResponse::kCancel, {}, {}});
    if (auto d = delegate_.lock()) d->didFinishShare(response);
}

}  // namespace kits
