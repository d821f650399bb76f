// The tag list view: tags as small chips that flow left to right and wrap to new rows, the list as
// high as its rows. A tapped chip tells the delegate; a chip of a list that belongs to the user
// (`isSelf`) carries a close button, and such a list offers a field after its chips in which a new
// tag is typed. A chosen chip (a selection of 1 or more) is red with a white title and a corner mark.
// Chips take their taps and close buttons when they are made and change their look when their
// properties change; drawing only draws. Views held by std::shared_ptr; main thread only.
#pragma once

#include "account/TagListBase.h"
#include "core/models/UserTagModel.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class KeshTNewTag;
class KeshNewTagList;

// Every operation is optional.
class KeshNewTagDelegate {
  public:
    virtual ~KeshNewTagDelegate() = default;
    virtual void tagDidSelectTag(KeshTNewTag& /*tag*/) {}
    // A chip was placed in its list.
    virtual void tagDidAddTag(KeshTNewTag& /*tag*/) {}
    virtual void tagDidRemoveTag(KeshTNewTag& /*tag*/) {}
    // A tag typed in the list's field, as a chip of its own.
    virtual void tagReturnNew(KeshTNewTag& /*tag*/) {}
    virtual void tagChangeHeight(double /*height*/, double /*right*/, int /*textNum*/,
                                 KeshNewTagList& /*list*/) {}
    virtual void tagDistantImageDidLoad(KeshTNewTag& /*tag*/) {}
    virtual void tagDistantImageDidFailLoad(KeshTNewTag& /*tag*/, const QString& /*error*/) {}
    virtual void tagTextFieldOverTenLetterNum(int /*length*/) {}
};

// The drawn cross of a chip that may be deleted; a tap on it closes its chip.
class KeshNewTagCloseButton : public TagCloseButton<KeshTNewTag> {
  public:
    KeshNewTagCloseButton(ui::Rect frame, ui::Color color) : TagCloseButton(frame, color, 1) {}
};

class KeshTNewTag : public TagChipBase<KeshTNewTag, KeshNewTagDelegate, KeshNewTagList> {
  public:
    // The kind of a chip that never gets a close button, and that of one typed in the field.
    static inline const QString kSystemType = QStringLiteral("SYSTEM");
    static inline const QString kIndividualType = QStringLiteral("INDIVIDUAL");
    static inline const QString kSelectedMarkImage = QStringLiteral("Image_taskFilterBgImage");
    static constexpr double kMarkSide = 15;

    explicit KeshTNewTag(ui::Rect frame = {});

    bool isHaveDelete() const { return isHaveDelete_; }
    void setIsHaveDelete(bool on);
    QString type() const { return type_; }
    void setType(const QString& type);
    // The selection's text ("1" chosen); any whole number of 1 or more reads as chosen.
    QString isSelected() const { return isSelected_; }
    void setIsSelected(const QString& selected);
    bool isChosen() const;

    void setTBackgroundColor(ui::Color color);
    void setTCloseButtonColor(ui::Color color);

    // Carried, not drawn.
    void setTURL(const QUrl& url) { tURL_ = url; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // Deletable: it may be deleted and is not of the system kind.
    bool isDeletable() const { return isHaveDelete_ && type_ != kSystemType; }
    // The title's width in the 14-point system font, plus room for the close button or the margins;
    // never wider than the screen less 30. Always 25 high.
    ui::Size getTagSize() const;

    std::shared_ptr<KeshNewTagCloseButton> closeButton() const { return closeButton_; }
    std::shared_ptr<ui::ImageView> selectedMark() const { return selectedMark_; }
    // Where the title is drawn, and in what colour.
    ui::Rect titleRect() const;
    ui::Color titleColor() const;

    void layoutSubviews() override;
    void draw(QPainter& painter, const ui::Rect& rect) override;

  private:
    // Adds or drops the close button and the corner mark as the properties ask.
    void updateLook();

    bool isHaveDelete_ = false;
    QString type_;
    QString isSelected_;
    int index_ = 0;
    std::shared_ptr<KeshNewTagCloseButton> closeButton_;
    std::shared_ptr<ui::ImageView> selectedMark_;
};

class KeshNewTagList : public TagListBase<KeshTNewTag, KeshNewTagDelegate>, public ui::TextFieldDelegate {
  public:
    static inline const QString kPlaceholder = QStringLiteral("添加标签");
    // The longest tag the field takes.
    static constexpr int kMaximumTagLength = 10;

    // What a tag may carry besides its title: a remote image's address, and colours that replace
    // the chip's own.
    struct Look {
        QUrl url;
        std::optional<ui::Color> labelColor;
        std::optional<ui::Color> backgroundColor;
        std::optional<ui::Color> closeButtonColor;
    };

    explicit KeshNewTagList(ui::Rect frame = {});

    bool isSelf() const { return isSelf_; }
    void setIsSelf(bool on) { isSelf_ = on; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    double xForTextField() const { return xForTextField_; }
    double yForTextField() const { return yForTextField_; }

    // A new chip with a zero frame, appended to the tags but not yet laid out.
    std::shared_ptr<KeshTNewTag> generateTagWithLabel(const QString& title, const QString& imageName,
                                                      const QString& type, const QString& tagId,
                                                      const QString& selected);
    // A new chip; the list lays itself out again before it is next shown.
    void addTag(const QString& title, const QString& imageName, const QString& type, const QString& tagId,
                const QString& selected, const Look& look = {});
    // A chip for each tag in order, its state as the selection; laid out at once.
    void addTags(const std::vector<std::shared_ptr<UserTagModel>>& tags);
    // Lays the chips and the field out and takes the height they need.
    void layoutTags() override;

    static ui::Image createImageWithColor(ui::Color color);
    static void setTextFieldLeftPadding(ui::TextField& field, double width);

    void textFieldDidChange();
    bool textFieldShouldReturn(ui::TextField& field) override;

  private:
    std::shared_ptr<ui::TextField> textField_;
    bool isSelf_ = false;
    bool isReturn_ = false;
    double xForTextField_ = 0;
    double yForTextField_ = 0;
};
