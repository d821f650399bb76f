// The emoji face grid: the 35 emoji of Emoji::allEmoji() in 8 columns and 5 rows, with a send button
// and a delete button in the last two cells of the last row. A tapped emoji yields the face code of
// its place ("[#&1]" to "[#&35]"), the delete button a delete request, the send button a request to
// send. Held by std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <QString>
#include <QStringList>

#include <memory>

class FacialViewDelegate {
  public:
    virtual ~FacialViewDelegate() = default;
    // A face code of the grid.
    virtual void selectedFacialView(const QString& /*str*/) {}
    virtual void deleteSelected() {}
    virtual void sendFace() {}
};

class FacialView : public ui::View {
  public:
    static constexpr int kDeleteTag = 10000;

    // Takes the faces; the grid is laid out by loadFacialView.
    static std::shared_ptr<FacialView> initWithFrame(ui::Rect frame);
    explicit FacialView(ui::Rect frame);

    const QStringList& faces() const { return faces_; }
    // The delegate is not kept alive by the grid: the screen that owns the grid is usually its
    // delegate, and a grid that kept it would keep both alive.
    void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<FacialViewDelegate> delegate() const { return delegate_.lock(); }

    // Lays the grid out in the view's own frame; the page and the size do not change it.
    void loadFacialView(int page, ui::Size size);
    // A tapped button: the delete button or a face.
    void selected(const ui::Button& sender);
    void sendAction(const ui::Button& sender);

  private:
    // The button runs `action` on this grid while the grid is alive.
    void bind(ui::Button& button, void (FacialView::*action)(const ui::Button&));

    QStringList faces_;
    std::weak_ptr<FacialViewDelegate> delegate_;
};
