// The base of the two tag lists and of their chips: a chip's title, colours, id, image and address,
// the delegate it tells of a tap and of its closing, and its drawn close button; a list's delegate,
// its chips in order, their removal and their flow from the top left. `Chip` is the list's chip
// class, `Delegate` what its chips and list tell, `List` the list that holds them; the delegate
// answers tagDidSelectTag, tagDidRemoveTag and tagDidAddTag with a `Chip&`. Views held by
// std::shared_ptr; main thread only.
#pragma once

#include "account/TagChips.h"
#include "frame/Style.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

// The drawn cross of a chip that may be deleted; a tap on it closes its chip.
template <class Chip>
class TagCloseButton : public ui::View {
  public:
    ui::Color cColor() const { return cColor_; }
    void tagClose() {
        if (auto* chip = dynamic_cast<Chip*>(superview())) chip->tagClose();
    }
    void draw(QPainter& painter, const ui::Rect&) override {
        TagChips::drawCross(painter, bounds().size, cColor_, lineWidth_);
    }

  protected:
    TagCloseButton(ui::Rect frame, ui::Color color, double lineWidth)
        : ui::View(frame), cColor_(color), lineWidth_(lineWidth) {
        setBackgroundColor(ui::Color::clear());
        setOpaque(false);
        setUserInteractionEnabled(true);
        TagChips::addTap(*this, [this] { tagClose(); });
    }

  private:
    ui::Color cColor_;
    double lineWidth_;
};

template <class Chip, class Delegate, class List>
class TagChipBase : public ui::View {
  public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }
    QString tTitle() const { return tTitle_; }
    void setTTitle(const QString& title) {
        tTitle_ = title;
        setNeedsDisplay();
    }
    ui::Color tLabelColor() const { return tLabelColor_; }
    void setTLabelColor(ui::Color color) {
        tLabelColor_ = color;
        setNeedsDisplay();
    }
    ui::Color tBackgroundColor() const { return tBackgroundColor_; }
    ui::Color tCloseButtonColor() const { return tCloseButtonColor_; }
    QString tagId() const { return tagId_; }
    void setTagId(const QString& id) { tagId_ = id; }
    ui::Image tImage() const { return tImage_; }
    void setTImage(const ui::Image& image) { tImage_ = image; }
    QUrl tURL() const { return tURL_; }

    void tagSelected() {
        if (auto d = delegate()) d->tagDidSelectTag(chip());
    }
    // Tells the delegate, then leaves the list; the chip stays alive until both are done.
    void tagClose() {
        const ui::ViewPtr keep = shared_from_this();
        if (auto d = delegate()) d->tagDidRemoveTag(chip());
        if (auto* list = dynamic_cast<List*>(superview())) list->removeTag(chip());
    }

    QString shownText() const override { return tTitle_; }

  protected:
    // A rounded chip of the default colours whose tap is told to the delegate.
    TagChipBase(ui::Rect frame, ui::Color closeButtonColor)
        : ui::View(frame),
          tLabelColor_(Style::kChipTitle),
          tBackgroundColor_(Style::kChip),
          tCloseButtonColor_(closeButtonColor) {
        setBackgroundColor(tBackgroundColor_);
        setOpaque(false);
        setUserInteractionEnabled(true);
        setContentMode(ui::ContentMode::Redraw);
        layer().setCornerRadius(3);
        setClipsToBounds(true);
        // The chip may be taken out of its list by what its tap sets off; it stays alive until the
        // tap has been told.
        TagChips::addTap(*this, [this] {
            const ui::ViewPtr keep = shared_from_this();
            tagSelected();
        });
    }

    Chip& chip() { return static_cast<Chip&>(*this); }

    std::weak_ptr<Delegate> delegate_;
    QString tTitle_;
    ui::Color tLabelColor_;
    ui::Color tBackgroundColor_;
    ui::Color tCloseButtonColor_;
    QString tagId_;
    ui::Image tImage_;
    QUrl tURL_;
};

template <class Chip, class Delegate>
class TagListBase : public ui::View {
  public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<Chip>>& tags() const { return tags_; }

    void removeTag(const Chip& tag) {
        const auto found =
            std::find_if(tags_.begin(), tags_.end(), [&](const auto& t) { return t.get() == &tag; });
        if (found == tags_.end()) return;
        tags_.erase(found);
        setNeedsLayout();
    }
    void removeAllTag() {
        const auto copy = tags_;
        for (const auto& tag : copy) removeTag(*tag);
    }
    // Lays the chips out and takes the height they need.
    virtual void layoutTags() = 0;

    void layoutSubviews() override { layoutTags(); }

  protected:
    explicit TagListBase(ui::Rect frame) : ui::View(frame) {
        setBackgroundColor(ui::Color::clear());
        setOpaque(false);
        setUserInteractionEnabled(true);
    }

    // A new chip with the list's delegate, the named image (none for an empty name), the title and
    // the id, appended to the tags but not yet laid out.
    std::shared_ptr<Chip> makeChip(const QString& title, const QString& imageName, const QString& tagId) {
        auto chip = std::make_shared<Chip>();
        chip->setDelegate(delegate_);
        if (!imageName.isEmpty()) chip->setTImage(ui::Image::named(imageName));
        chip->setTTitle(title);
        chip->setTagId(tagId);
        tags_.push_back(chip);
        return chip;
    }

    // Takes the placed chips out, then places every chip afresh in rows no wider than `limit`, each
    // readied by `ready` before it is added and told to the delegate once added (chips may leave the
    // list while the delegate hears of them). Where the flow ended.
    template <class Ready>
    TagChips::Flow placeChips(double limit, Ready ready) {
        const std::vector<ui::ViewPtr> placed = subviews();
        for (const ui::ViewPtr& view : placed)
            if (dynamic_cast<Chip*>(view.get())) view->removeFromSuperview();
        TagChips::Flow flow;
        const auto chips = tags_;
        for (const auto& chip : chips) {
            chip->setFrame(flow.place(chip->getTagSize(), limit));
            ready(*chip);
            addSubview(chip);
            if (auto d = delegate()) d->tagDidAddTag(*chip);
        }
        return flow;
    }

    // Takes `height`, keeping the list's origin and width.
    void takeHeight(double height) {
        ui::Rect frame = this->frame();
        frame.size.height = height;
        setFrame(frame);
    }

    std::weak_ptr<Delegate> delegate_;
    std::vector<std::shared_ptr<Chip>> tags_;
};
