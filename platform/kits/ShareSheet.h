// The share kit's own sheet: a panel that slides up from the bottom of the window with a tile for each
// target (its icon over its name) in one row and "取消" below. A tile or "取消" clicks its index as on
// an action sheet, so tests and walks drive it like any alert; a tap on the dimmed area above cancels.
// The share kit creates and shows it and hears what was chosen; the delegate hears the outcome once
// the sheet has gone. Held by std::shared_ptr (the toolkit keeps it while it shows); main thread only.
#pragma once

#include "platform/kits/ShareKit.h"
#include "platform/ui/Alert.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace ui {
class Window;
}

namespace kits {

class ShareSheet : public ui::Alert {
  public:
    // `platformNames` are the targets shown, in order; the cancel button comes after them.
    ShareSheet(const QString& text, bool hasImage, const QStringList& platformNames,
               std::weak_ptr<ShareKitDelegate> delegate);

    const QStringList& platformNames() const { return platforms_; }
    // Puts the sheet over `window` (kept, but not drawn, when there is none).
    void showIn(ui::Window* window) { presentIn(window); }

  protected:
    void buildPanel(ui::Size windowSize) override;
    ui::Rect offscreenFrame(ui::Size windowSize) const override;
    int indexForTapOutside() const override { return cancelButtonIndex(); }
    void tellClicked(int index) override;
    void tellDidDismiss(int index) override;

  private:
    QString text_;
    bool hasImage_;
    QStringList platforms_;
    std::weak_ptr<ShareKitDelegate> delegate_;
    std::optional<ShareResponse> response_;
};

}  // namespace kits
