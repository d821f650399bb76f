// The small card a kit asks one thing with: a coloured heading, a line of explanation, one text field
// and two buttons (cancel on the left, the kit's action on the right), over the dimmed window. The
// field takes the keyboard as the card shows, with the text offered selected, so that typing lands in
// it and replaces what was offered; the card stands above where the keyboard comes up, so the field
// stays in sight while it is edited. A card that needs a text refuses its action while the field is
// empty, saying so in place of its explanation. Driven like any alert; the completion hears the
// field's text (trimmed), or nothing when cancelled, once the card has gone. Held by std::shared_ptr
// (the toolkit keeps it while it shows); main thread only.
#pragma once

#include "platform/ui/Alert.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Label;
class TextField;
class Window;
}  // namespace ui

namespace kits {

class FieldSheet : public ui::Alert {
  public:
    using Completion = std::function<void(const std::optional<QString>& text)>;

    struct Look {
        QString title;
        QString message;
        QString placeholder;
        QString cancelTitle;
        QString actionTitle;
        ui::Color headingColour;
        // What the card says when its action is pressed with the field empty; none lets an empty
        // field through.
        QString emptyNote = {};
    };

    FieldSheet(const Look& look, const QString& text, Completion completion);
    ~FieldSheet() override;

    static constexpr int kCancelIndex = 0;
    static constexpr int kActionIndex = 1;

    const std::shared_ptr<ui::TextField>& field() const { return field_; }
    // Return presses the kit's action, as in an alert (Escape the cancel button).
    int defaultButtonIndex() const override { return kActionIndex; }
    void showIn(ui::Window* window);
    // The explanation, or the note of a refused action.
    QString message() const;

  protected:
    // What the action hands on for the field's trimmed text; the text itself unless a sheet says
    // otherwise.
    virtual QString chosen(const QString& trimmed) const { return trimmed; }

    void buildPanel(ui::Size windowSize) override;
    bool acceptsClick(int index) override;
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

  private:
    void showMessage();

    Look look_;
    Completion completion_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Label> message_;
    bool refused_ = false;
    std::optional<QString> chosen_;
};

}  // namespace kits
