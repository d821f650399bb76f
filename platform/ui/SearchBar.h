// A search bar: a rounded search field with a magnifier over a background (an image when given),
// and an optional cancel button. It reports beginning and ending editing, each typed change, the
// keyboard's search key and the cancel button to its delegate. Setting the text from code tells no
// one. Built on TextField; held by std::shared_ptr; main thread only.
#pragma once

#include "Button.h"
#include "Image.h"
#include "TextField.h"

#include <memory>

namespace ui {

class SearchBar;

class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual bool shouldChangeTextInRange(SearchBar&, TextRange /*range*/, const QString& /*replacement*/) {
        return true;
    }
    virtual void textDidChange(SearchBar&, const QString& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View {
  public:
    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;

    QString text() const { return field_->text(); }
    void setText(const QString& text) { field_->setText(text); }
    QString placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const QString& placeholder) { field_->setPlaceholder(placeholder); }
    // Stretched over the whole bar in place of the plain grey background.
    Image backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const Image& image);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // The field inside, for its keyboard traits and for tests.
    TextField& searchField() const { return *field_; }
    bool isEditing() const { return field_->isEditing(); }

    // Editing focus goes to the search field.
    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void draw(QPainter& painter, const Rect& rect) override;

  private:
    class FieldEvents;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<FieldEvents> events_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    Image backgroundImage_;
    bool showsCancelButton_ = false;
};

}  // namespace ui
