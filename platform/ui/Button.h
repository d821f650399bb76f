// A button of the custom kind: a title, a title colour, an image and a background image for each
// control state (normal, highlighted, selected, disabled and their combinations), falling back to
// the normal state's. The image sits left of the title; together they are placed in the bounds less
// the content insets by the content alignment, each then moved by its own insets. A background image
// with caps is stretched over the bounds. Held by std::shared_ptr; main thread only.
#pragma once

#include "Control.h"
#include "ImageView.h"
#include "Label.h"

#include <map>
#include <memory>

namespace ui {

class Button : public Control {
  public:
    explicit Button(Rect frame = {});
    ~Button() override;

    // A null title removes the state's own title, so the state falls back to the normal one.
    void setTitle(const QString& title, unsigned state = ControlStateNormal);
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    void setImage(const Image& image, unsigned state = ControlStateNormal);
    void setBackgroundImage(const Image& image, unsigned state = ControlStateNormal);

    // What the state shows: its own value, else the normal state's.
    QString titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    Image imageForState(unsigned state) const;
    Image backgroundImageForState(unsigned state) const;

    QString currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    Image currentImage() const { return imageForState(state()); }
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The views that show the title and the image; set the title's font here.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);

    // Without an image of its own for the state, a highlighted button darkens its images and a
    // disabled one fades them.
    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on);

    // The image and the title side by side, plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    QString shownText() const override { return currentTitle(); }
    void draw(QPainter& painter, const Rect& rect) override;

  protected:
    void stateDidChange() override;

  private:
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    // The image as shown in the current state, adjusted when the state asks for it.
    Image shownImage(const std::map<unsigned, Image>& images) const;
    void refresh();

    std::map<unsigned, QString> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    Image shownBackground_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsWhenHighlighted_ = true;
    bool adjustsWhenDisabled_ = true;
};

}  // namespace ui
