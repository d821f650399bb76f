// Installs, drives and removes a scroll view's pull-down header and load-more footer. The scroll
// view keeps non-owning references to both beside itself (its view tree owns the controls). Every
// operation but the references returns at once and does its work on a later turn of the main queue,
// in call order, so a list controller may call them from any thread.
#pragma once

#include "list/CoreFooterView.h"
#include "list/CoreHeaderView.h"

#include <QString>

#include <memory>

namespace ScrollViewRefresh {

// Adds a header when the scroll view has none; then, on the new or the existing one (whose state is
// kept), the target and action, the target as delegate and the text of the no-new-data state.
void addHeaderWithTarget(const std::shared_ptr<ui::ScrollView>& scrollView,
                         std::weak_ptr<CoreHeaderViewDelegate> target, CoreRefreshView::Action action,
                         const QString& customStr);
// setState on the header; nothing when there is none.
void headerSetState(const std::shared_ptr<ui::ScrollView>& scrollView, HeaderState state);
void removeHeader(const std::shared_ptr<ui::ScrollView>& scrollView);

// Adds a footer when the scroll view has none, then sets the target and action on it.
void addFooterWithTarget(const std::shared_ptr<ui::ScrollView>& scrollView, std::weak_ptr<void> target,
                         CoreRefreshView::Action action);
void footerSetState(const std::shared_ptr<ui::ScrollView>& scrollView, FooterState state);
void removeFooter(const std::shared_ptr<ui::ScrollView>& scrollView);

// The references, at once.
std::shared_ptr<CoreHeaderView> header(const ui::ScrollView& scrollView);
void setHeader(const ui::ScrollView& scrollView, const std::shared_ptr<CoreHeaderView>& header);
std::shared_ptr<CoreFooterView> footer(const ui::ScrollView& scrollView);
void setFooter(const ui::ScrollView& scrollView, const std::shared_ptr<CoreFooterView>& footer);

}  // namespace ScrollViewRefresh
