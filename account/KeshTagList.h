// The simple tag list: tags as chips that flow left to right within the list's own width and wrap to
// new rows, the list as high as its rows, a tapped chip told to the delegate. No selection, kinds or
// field, and no chip shows a close button. A chip with a remote image's address loads it into an
// image view of its own, which it does not show, and tells the delegate how the load went. Views
// held by std::shared_ptr; main thread only.
#pragma once

#include "account/TagListBase.h"
#include "core/models/UserTagModel.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class KeshTag;
class KeshTagList;

// Every operation is optional.
class KeshTagDelegate {
  public:
    virtual ~KeshTagDelegate() = default;
    virtual void tagDidSelectTag(KeshTag& /*tag*/) {}
    virtual void tagDidAddTag(KeshTag& /*tag*/) {}
    virtual void tagDidRemoveTag(KeshTag& /*tag*/) {}
    virtual void tagDistantImageDidLoad(KeshTag& /*tag*/) {}
    virtual void tagDistantImageDidFailLoad(KeshTag& /*tag*/, const QString& /*error*/) {}
    virtual void tagChangeHeight(double /*height*/) {}
};

class KeshTagCloseButton : public TagCloseButton<KeshTag> {
  public:
    KeshTagCloseButton(ui::Rect frame, ui::Color color) : TagCloseButton(frame, color, 2) {}
};

class KeshTag : public TagChipBase<KeshTag, KeshTagDelegate, KeshTagList> {
  public:
    explicit KeshTag(ui::Rect frame = {});

    void setTBackgroundColor(ui::Color color);
    void setTCloseButtonColor(ui::Color color) { tCloseButtonColor_ = color; }
    // Starts loading the address (with tImage as the placeholder) into tImageURL.
    void setTURL(const QUrl& url);
    const std::shared_ptr<ui::ImageView>& tImageURL() const { return tImageURL_; }

    // The title's width in the 14-point system font plus 10, by 25.
    ui::Size getTagSize() const;

    void draw(QPainter& painter, const ui::Rect& rect) override;

  private:
    std::shared_ptr<ui::ImageView> tImageURL_;
};

class KeshTagList : public TagListBase<KeshTag, KeshTagDelegate> {
  public:
    explicit KeshTagList(ui::Rect frame = {});

    // A new chip with a zero frame, appended to the tags but not yet laid out.
    std::shared_ptr<KeshTag> generateTagWithLabel(const QString& title, const QString& imageName,
                                                  const QString& tagId);
    // A new chip; the list lays itself out again before it is next shown.
    void addTag(const QString& title, const QString& imageName, const QString& tagId);
    // The same with a remote image's address and a placeholder, and colours that replace the chip's.
    void addTag(const QString& title, const QUrl& imageURL, const QString& placeholderName,
                std::optional<ui::Color> labelColor = {}, std::optional<ui::Color> backgroundColor = {},
                std::optional<ui::Color> closeButtonColor = {});
    // A chip for each tag's name, in order; laid out before the list is next shown.
    void addTags(const std::vector<std::shared_ptr<UserTagModel>>& tags);
    void layoutTags() override;
};
