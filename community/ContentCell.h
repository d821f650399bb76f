// The row of an article or an announcement list, 67 points high: the record's picture on the left
// (the loading placeholder until it comes), its title beside it, and below the title the name of its
// sort and its date. Each twin fills it from its own record. Owned by its table; main thread only.
#pragma once

#include "frame/VTImageView.h"
#include "list/LTCell.h"
#include "platform/ui/Label.h"

#include <QString>

class ContentCell : public LTCell {
  public:
    static constexpr double kRowHeight = 67;
    static inline const QString kPlaceholder = QStringLiteral("timeline_image_loading");

    explicit ContentCell(const QString& reuseIdentifier);

    void awakeFromNib() override;
    void layoutSubviews() override;

    const std::shared_ptr<VTImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }

  protected:
    // Shows a record: its picture's address, its sort's name, its title and its date.
    void fill(const QString& picture, const QString& sortName, const QString& title, const QString& date);

  private:
    std::shared_ptr<VTImageView> imgView_;
    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
};
