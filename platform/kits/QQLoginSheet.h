// The QQ login kit's own sheet: a small card over the dimmed window that asks which QQ user signs in
// (a nickname field, filled with a sample) with "取消" and "授权登录". It stands above where the
// keyboard comes up, so the field stays in sight while it is edited. Driven like any alert; the
// completion hears the nickname, or nothing when cancelled, once the card has gone. Held by
// std::shared_ptr (the toolkit keeps it while it shows); main thread only.
#pragma once

#include "platform/ui/Alert.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class TextField;
class Window;
}  // namespace ui

namespace kits {

class QQLoginSheet : public ui::Alert {
  public:
    // The nickname chosen (trimmed; the sample when left empty), or nullopt when cancelled.
    using Completion = std::function<void(const std::optional<QString>& nickname)>;

    QQLoginSheet(const QString& nickname, Completion completion);
    ~QQLoginSheet() override;

    static constexpr int kCancelIndex = 0;
    static constexpr int kAuthorizeIndex = 1;

    const std::shared_ptr<ui::TextField>& nicknameField() const { return field_; }
    void showIn(ui::Window* window) { presentIn(window); }

  protected:
    void buildPanel(ui::Size windowSize) override;
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

  private:
    QString sample_;
    Completion completion_;
    std::shared_ptr<ui::TextField> field_;
    std::optional<QString> chosen_;
};

}  // namespace kits
