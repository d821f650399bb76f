// A multi-line text view with a placeholder: a grey hint while its text is empty and nothing is being
// composed in it, and after every change by typing it scrolls so that the end of its content is in
// view. The input line of the input bars.
// Made with initWithFrame; held by std::shared_ptr like every view; main thread only.
#pragma once

#include "frame/Style.h"
#include "platform/ui/TextView.h"

#include <memory>

class DornMessageTextView : public ui::TextView {
  public:
    static std::shared_ptr<DornMessageTextView> initWithFrame(ui::Rect frame);
    ~DornMessageTextView() override;

    // How many characters a placeholder may have before it is shortened: 33 on a phone.
    static int maxCharactersPerLine();

    QString placeHolder() const { return placeHolder_; }
    // A longer hint keeps its first characters, trimmed, and "...".
    void setPlaceHolder(const QString& placeHolder);
    ui::Color placeHolderTextColor() const { return placeHolderTextColor_; }
    void setPlaceHolderTextColor(ui::Color color);

    // The base's setters, then a redraw, so that the hint shows or hides at once.
    void setText(const QString& text) override;
    void setAttributedText(const ui::AttributedString& text) override;
    void setFont(const ui::Font& font) override;
    void setTextAlignment(ui::TextAlignment alignment) override;

    void draw(QPainter& painter, const ui::Rect& rect) override;

    // Use initWithFrame, which sets the view up.
    explicit DornMessageTextView(ui::Rect frame);

  private:
    void setUp();
    void textDidChange();

    QString placeHolder_;
    ui::Color placeHolderTextColor_ = Style::kPlaceholder;
};
