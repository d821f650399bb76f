// The simple tag list: tags as chips that flow left to right within the list's own width and wrap to
// new rows, the list as high as its rows, a tapped chip told to the delegate. No selection, kinds or
// field, and no chip shows a close button. A chip with a remote image's address loads it into an
// image view of its own, which it does not show, and tells the delegate how the load went. Views
// held by std::shared_ptr; main thread only.
#pragma once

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

class KeshTagCloseButton : public ui::View {
  public:
    KeshTagCloseButton(ui::Rect frame, ui::Color color);

    ui::Color cColor() const { return cColor_; }
    void tagClose();
    void draw(QPainter& painter, const ui::Rect& rect) override;

  private:
    ui::Color cColor_;
};

class KeshTag : public ui::View {
  public:
    explicit KeshTag(ui::Rect frame = {});

    std::shared_ptr<KeshTagDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KeshTagDelegate> delegate) { delegate_ = std::move(delegate); }
    QString tTitle() const { return tTitle_; }
    void setTTitle(const QString& title);
    ui::Color tLabelColor() const { return tLabelColor_; }
    void setTLabelColor(ui::Color color);
    ui::Color tBackgroundColor() const { return tBackgroundColor_; }
    void setTBackgroundColor(ui::Color color);
    ui::Color tCloseButtonColor() const { return tCloseButtonColor_; }
    void setTCloseButtonColor(ui::Color color) { tCloseButtonColor_ = color; }
    QString tagId() const { return tagId_; }
    void setTagId(const QString& id) { tagId_ = id; }
    ui::Image tImage() const { return tImage_; }
    void setTImage(const ui::Image& image) { tImage_ = image; }
    QUrl tURL() const { return tURL_; }
    // Starts loading the address (with tImage as the placeholder) into tImageURL.
    void setTURL(const QUrl& url);
    const std::shared_ptr<ui::ImageView>& tImageURL() const { return tImageURL_; }

    // The title's width in the 14-point system font plus 10, by 25.
    ui::Size getTagSize() const;
    void tagSelected();
    void tagClose();

    void draw(QPainter& painter, const ui::Rect& rect) override;
    QString shownText() const override { return tTitle_; }

  private:
    std::weak_ptr<KeshTagDelegate> delegate_;
    QString tTitle_;
    ui::Color tLabelColor_;
    ui::Color tBackgroundColor_;
    ui::Color tCloseButtonColor_;
    QString tagId_;
    ui::Image tImage_;
    QUrl tURL_;
    std::shared_ptr<ui::ImageView> tImageURL_;
};

class KeshTagList : public ui::View {
  public:
    explicit KeshTagList(ui::Rect frame = {});

    std::shared_ptr<KeshTagDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KeshTagDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<KeshTag>>& tags() const { return tags_; }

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
    void removeTag(const KeshTag& tag);
    void removeAllTag();
    void layoutTags();

    void layoutSubviews() override;

  private:
    std::weak_ptr<KeshTagDelegate> delegate_;
    std::vector<std::shared_ptr<KeshTag>> tags_;
};
