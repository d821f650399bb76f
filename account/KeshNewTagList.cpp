/*
 * Draws tag chips and lays them out in rows, with a text field after them for typing a new tag.
 * Each chip setter calls updateLook, which adds or removes the close button and the chosen mark
 * and sets the background; draw paints the title in titleRect. The list makes chips through
 * generateTagWithLabel, places them with placeChips in layoutTags and puts the field after the
 * last one. As text is typed, textFieldDidChange widens and moves the field and reports to the
 * delegate. Return with acceptable text hands a new chip to the delegate and adds one to the list.
 */
#include "account/KeshNewTagList.h"

#include "account/TagChips.h"
#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

#include <QPainter>

#include <algorithm>

namespace {

// Side of the square close button in a chip's top-right corner.
constexpr double kCloseSide = 25;

double screenWidth() {
    return ui::screenBounds().width();
}

}  // namespace

// --- a chip ---------------------------------------------------------------------------------------

KeshTNewTag::KeshTNewTag(ui::Rect frame) : TagChipBase(frame, Style::kChipTitle) {}

void KeshTNewTag::setIsHaveDelete(bool on) {
    isHaveDelete_ = on;
    updateLook();
}

void KeshTNewTag::setType(const QString& type) {
    type_ = type;
    updateLook();
}

void KeshTNewTag::setIsSelected(const QString& selected) {
    isSelected_ = selected;
    updateLook();
}

bool KeshTNewTag::isChosen() const {
    return NumberText::integerValue(isSelected_) >= 1;
}

void KeshTNewTag::setTBackgroundColor(ui::Color color) {
    tBackgroundColor_ = color;
    updateLook();
}

void KeshTNewTag::setTCloseButtonColor(ui::Color color) {
    tCloseButtonColor_ = color;
    updateLook();
}

// Every setter lands here, so the look follows the latest state whatever the order of calls. The
// close button is made again only when it is missing or its colour has changed.
void KeshTNewTag::updateLook() {
    if (isDeletable()) {
        if (!closeButton_ || closeButton_->cColor() != tCloseButtonColor_) {
            if (closeButton_) closeButton_->removeFromSuperview();
            closeButton_ = std::make_shared<KeshNewTagCloseButton>(
                ui::Rect{bounds().width() - kCloseSide, 0, kCloseSide, kCloseSide}, tCloseButtonColor_);
            addSubview(closeButton_);
        }
    } else if (closeButton_) {
        closeButton_->removeFromSuperview();
        closeButton_.reset();
    }

    if (isChosen()) {
        if (!selectedMark_) {
            selectedMark_ = std::make_shared<ui::ImageView>(ui::Image::named(kSelectedMarkImage));
            selectedMark_->setFrame(
                {bounds().width() - kMarkSide, bounds().height() - kMarkSide, kMarkSide, kMarkSide});
            // Index 0 puts the mark behind the chip's other subviews, such as the close button.
            insertSubview(selectedMark_, 0);
        }
        setBackgroundColor(Style::kAccent);
    } else {
        if (selectedMark_) {
            selectedMark_->removeFromSuperview();
            selectedMark_.reset();
        }
        setBackgroundColor(tBackgroundColor_);
    }
    // The title colour depends on the chosen state, so the chip is redrawn.
    setNeedsDisplay();
}

ui::Size KeshTNewTag::getTagSize() const {
    // On a 375-point screen the limit is 345. A chip that cannot be deleted, with a title 320
    // wide, needs 342, which fits, so it gets 336 (title plus 16); with a title 330 wide it needs
    // 352, so it gets 345.
    const double limit = screenWidth() - 30;
    const double titleWidth = TagChips::titleSize(tTitle_).width;
    double width = 0;
    if (isDeletable())
        width = std::min(titleWidth + 22, limit);
    else
        width = titleWidth + 22 > limit ? limit : titleWidth + 16;
    return {width, TagChips::kChipHeight};
}

ui::Rect KeshTNewTag::titleRect() const {
    const double titleHeight = TagChips::titleSize(tTitle_).height;
    // A deletable chip keeps 17 points on the right for its close button; any other chip keeps 10.
    const double inset = isDeletable() ? 17 : 10;
    return {5, (TagChips::kChipHeight - titleHeight) / 2, bounds().width() - inset, titleHeight};
}

ui::Color KeshTNewTag::titleColor() const {
    return isChosen() ? Style::kChipTitleChosen : tLabelColor_;
}

void KeshTNewTag::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    // Keeps the close button in the top-right corner and the mark in the bottom-right corner
    // whenever the chip's size changes.
    if (closeButton_) closeButton_->setFrame({w - kCloseSide, 0, kCloseSide, kCloseSide});
    if (selectedMark_) selectedMark_->setFrame({w - kMarkSide, h - kMarkSide, kMarkSide, kMarkSide});
}

void KeshTNewTag::draw(QPainter& painter, const ui::Rect&) {
    ui::drawText(
        painter, tTitle_,
        [this] {
            ui::TextStyle style = TagChips::oneLine(Style::kTagFont);
            style.color = titleColor();
            return style;
        }(),
        titleRect());
}

// --- the list -------------------------------------------------------------------------------------

KeshNewTagList::KeshNewTagList(ui::Rect frame) : TagListBase(frame) {}

std::shared_ptr<KeshTNewTag> KeshNewTagList::generateTagWithLabel(const QString& title,
                                                                  const QString& imageName,
                                                                  const QString& type, const QString& tagId,
                                                                  const QString& selected) {
    auto chip = makeChip(title, imageName, tagId);
    chip->setType(type);
    chip->setIsSelected(selected);
    // Whether a chip can be deleted follows the list's isSelf_.
    chip->setIsHaveDelete(isSelf_);
    return chip;
}

void KeshNewTagList::addTag(const QString& title, const QString& imageName, const QString& type,
                            const QString& tagId, const QString& selected, const Look& look) {
    // A null title becomes an empty string.
    auto chip =
        generateTagWithLabel(title.isNull() ? QStringLiteral("") : title, imageName, type, tagId, selected);
    chip->setTURL(look.url);
    // Colours the Look leaves empty keep the chip's own.
    if (look.labelColor) chip->setTLabelColor(*look.labelColor);
    if (look.backgroundColor) chip->setTBackgroundColor(*look.backgroundColor);
    if (look.closeButtonColor) chip->setTCloseButtonColor(*look.closeButtonColor);
    // The list is laid out later rather than here, so several addTag calls share one layout.
    setNeedsLayout();
}

void KeshNewTagList::addTags(const std::vector<std::shared_ptr<UserTagModel>>& tags) {
    for (const auto& tag : tags)
        if (tag)
            generateTagWithLabel(tag->tag_name(), QString(), QStringLiteral(""), QStringLiteral(""),
                                 tag->tag_state());
    // The chips are laid out once, after all of them are made; null entries are skipped.
    layoutTags();
}

void KeshNewTagList::layoutTags() {
    // The chips and the field are placed afresh; the text in the field is carried over.
    if (textField_) textField_->removeFromSuperview();
    const double screen = screenWidth();
    // The field gets a place whenever there are tags or the list is the user's own, but it is
    // added to the list only in the second case.
    const bool withField = !tags_.empty() || isSelf_;
    int index = 0;
    TagChips::Flow flow = placeChips(screen - 15, [&index](KeshTNewTag& chip) {
        chip.setIndex(index++);
        // The close button and the corner mark take their places at the chip's new size now.
        chip.layoutIfNeeded();
    });
    if (withField) {
        // Example on a 375-point screen: with the row ending at x 280, 280 + 90 + the gap is past
        // 375, so the field starts a new row 30 points lower at x 0.
        if (flow.x + 90 + TagChips::kGap > screen) {
            flow.y += 30;
            flow.x = 0;
        } else if (flow.inRow > 0) {
            flow.x += TagChips::kGap;
        }
        xForTextField_ = flow.x;
        yForTextField_ = flow.y;
        if (!textField_) {
            textField_ = std::make_shared<ui::TextField>();
            textField_->addTarget([this](ui::Control&) { textFieldDidChange(); },
                                  ui::ControlEventEditingChanged, QStringLiteral("KeshNewTagList"));
            textField_->setReturnKeyType(ui::ReturnKeyType::Done);
            textField_->setDelegate(std::shared_ptr<ui::TextFieldDelegate>(
                shared_from_this(), static_cast<ui::TextFieldDelegate*>(this)));
            textField_->setPlaceholder(kPlaceholder);
            textField_->setFont(Style::kTagFieldFont);
            textField_->setBackground(createImageWithColor(Style::kChip));
        }
        // After a Return that made a tag, the field starts this layout empty.
        if (isReturn_) {
            textField_->setText(QString());
            isReturn_ = false;
        }
        textField_->setFrame({flow.x, flow.y, 70, TagChips::kChipHeight});
        setTextFieldLeftPadding(*textField_, 5);
        if (isSelf_) addSubview(textField_);
        // The field is 70 wide and the row moves on by 80.
        flow.x += 80;
    }

    const double height = flow.y + TagChips::kChipHeight;
    // The delegate hears the new height and where the row ends, with a text length of 0.
    if (auto d = delegate()) d->tagChangeHeight(height, flow.x, 0, *this);
    takeHeight(height);
}

ui::Image KeshNewTagList::createImageWithColor(ui::Color color) {
    // A 1×1 image of the colour, used as the field's background.
    return ui::Image::filled(color, {1, 1});
}

void KeshNewTagList::setTextFieldLeftPadding(ui::TextField& field, double width) {
    // A blank view 5 points wide on the left, shown at all times, keeps the text off the field's
    // edge.
    field.setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, width, field.frame().height()}));
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

void KeshNewTagList::textFieldDidChange() {
    if (!textField_) return;
    const QString text = textField_->text();
    const int length = int(text.size());
    // The delegate hears each new length before the field is resized.
    if (auto d = delegate()) d->tagTextFieldOverTenLetterNum(length);

    const double limit = screenWidth() - 30;
    // Example on a 375-point screen (limit 345): the field sits at x 300 and the text measures 30,
    // so the width is 70. Since 370 is past the limit, the field moves to x 0 one row lower. The
    // stored slot also gives 370, so it is not moved back.
    const double width =
        std::max(70.0, ui::measureText(text, TagChips::oneLine(textField_->font()), {0, 25}).width + 20);
    ui::Rect frame = textField_->frame();
    frame.size.width = width;
    if (frame.x() + width > limit) {
        if (frame.x() != 0) frame = {0, yForTextField_ + 30, width, TagChips::kChipHeight};
        if (width > limit) frame.size.width = limit;
    }
    if (xForTextField_ + width <= limit)
        frame = {xForTextField_, yForTextField_, width, TagChips::kChipHeight};
    textField_->setFrame(frame);
    if (auto d = delegate()) d->tagChangeHeight(frame.maxY(), frame.maxX(), length, *this);
}

bool KeshNewTagList::textFieldShouldReturn(ui::TextField& field) {
    const QString text = field.text();
    // A tag is accepted when it is at most kMaximumTagLength long and not blank after trimming.
    // The delegate gets a separate chip of its own; addTag then adds the list's chip with an empty
    // id.
    if (text.size() <= kMaximumTagLength && !text.trimmed().isEmpty()) {
        isReturn_ = true;
        auto typed = std::make_shared<KeshTNewTag>();
        typed->setDelegate(delegate_);
        typed->setTTitle(text);
        typed->setType(KeshTNewTag::kIndividualType);
        typed->setIsHaveDelete(isSelf_);
        if (auto d = delegate()) d->tagReturnNew(*typed);
        addTag(text, QString(), KeshTNewTag::kIndividualType, QString(), QString());
    }
    return true;
}
