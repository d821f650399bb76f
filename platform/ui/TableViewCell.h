// A row of a table: a content view for the row's own subviews, the labels and image of the default
// styles, a background and a selected background, an accessory view and the separator line the table
// asks for. Cells are made by the data source (or a factory registered with the table), owned by the
// table while shown and kept for reuse when they scroll away. Main thread only.
#pragma once

#include "ImageView.h"
#include "Label.h"

#include <QString>

#include <memory>
#include <optional>

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };

// Where a table's separators start and end unless it or a cell sets other insets.
constexpr EdgeInsets kDefaultSeparatorInset{0, 15, 0, 0};
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
  public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString());

    QString reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }

    // The view that a cell's own subviews go into; it leaves room for the accessory view.
    const ViewPtr& contentView() const { return contentView_; }
    // The default styles' parts, made on first use; they are placed again whenever their text or
    // image changes. The detail label exists only in the styles that show one (null in the default
    // style). The image is shown at its own size.
    const std::shared_ptr<Label>& textLabel();
    std::shared_ptr<Label> detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    ViewPtr backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    // Shown under the content while the cell is selected or highlighted; a grey view unless set.
    ViewPtr selectedBackgroundView();
    void setSelectedBackgroundView(ViewPtr view);
    ViewPtr accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view);

    // The separator's insets for this cell; the table's own when never set.
    std::optional<EdgeInsets> separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Before the table hands the cell out again: back to a plain state.
    virtual void prepareForReuse();
    // After the cell and its subviews are made, as loading from an interface file would call it.
    virtual void awakeFromNib() {}

    void layoutSubviews() override;

    // Set by the table: whether and how the line under the row is drawn.
    void setSeparator(bool shown, Color color, EdgeInsets tableInset);
    // The separator line, for tests.
    const ViewPtr& separatorView() const { return separatorView_; }

  protected:
    // Where the content view sits in the cell's bounds (a swipeable cell slides it aside).
    virtual Rect contentFrame() const;
    void updateSelectionLook(bool animated);

  private:
    class ContentView;
    void layoutDefaultParts();

    TableViewCellStyle style_;
    QString reuseIdentifier_;
    ViewPtr contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    ViewPtr accessoryView_;
    ViewPtr separatorView_;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets tableSeparatorInset_ = kDefaultSeparatorInset;
    EdgeInsets layoutMargins_{8, 15, 8, 15};
    bool separatorShown_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
};

// Makes a cell and runs its awake step, as loading it from an interface file would.
template <class Cell, class... Args>
std::shared_ptr<Cell> makeCell(Args&&... args) {
    auto cell = std::make_shared<Cell>(std::forward<Args>(args)...);
    cell->awakeFromNib();
    return cell;
}

}  // namespace ui
