/*
 * Fills an announcement row from its model, on the page's background.
 */
#include "community/AnounceCellTableViewCell.h"

#include "core/models/ContentModels.h"
#include "frame/Style.h"

void AnounceCellTableViewCell::awakeFromNib() {
    ContentCell::awakeFromNib();
    contentView()->setBackgroundColor(Style::kPage);
}

void AnounceCellTableViewCell::dataFill() {
    // If the model is missing or is not an announcement, nothing is filled and the row keeps what
    // it showed before.
    const auto announcement = std::dynamic_pointer_cast<AnounceModel>(model());
    if (!announcement) return;
    fill(announcement->icon(), announcement->sort_name(), announcement->title(), announcement->news_time());
}
