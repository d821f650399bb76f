/*
 * Fills an article row from its model; a model that is not an article leaves the row as it was.
 */
#include "community/NewsListCell.h"

#include "core/models/ContentModels.h"

void NewsListCell::dataFill() {
    const auto article = std::dynamic_pointer_cast<NewsListModel>(model());
    if (!article) return;
    fill(article->img(), article->sort_name(), article->title(), article->article_time());
}
