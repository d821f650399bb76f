/*
 * Lists the help topics and opens one on tap. Loading builds a plain table with this controller as
 * its data source and delegate, then fetches the topics. The reply is appended to dataArray_ and
 * the table reloads. Rows map one-to-one onto dataArray_, and a tap pushes a detail page for that
 * row's topic.
 */
#include "app/HelpViewController.h"

#include "app/HelpDetailViewController.h"
#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/Style.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

void HelpViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(QStringLiteral("新手必读"));
    configureDrawerChild(*this, Pan::ForwardedToDrawer);

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setBackgroundColor(Style::kPage);
    // The table is given weak pointers, so it does not keep the screen alive.
    auto self = std::static_pointer_cast<HelpViewController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // No separator lines under the last topic.
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(tableView_);

    // Titles the back button shown on topic pages pushed from here.
    navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("返回"), ui::BarButtonItemStyle::Plain, {}));
    fetchHelpList();
}

void HelpViewController::fetchHelpList() {
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    APIOperation::send(
        api::getNewUserHelpList, NoArguments{},
        [weak](const reading::Records<HelpModel>& topics, const std::optional<RESTError>& error) {
            // On error the hint shows even if the screen is gone, and the rows stay as they were.
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            auto self = std::static_pointer_cast<HelpViewController>(weak.lock());
            if (!self) return;
            // Appended after any rows already present, in the reply's order.
            self->dataArray_.insert(self->dataArray_.end(), topics.list.begin(), topics.list.end());
            self->tableView_->reloadData();
        });
}

std::shared_ptr<ui::TableViewCell> HelpViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
    // Cells are reused; the font and background are set only when a new cell is made.
    auto cell = table.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) {
        cell = ui::makeCell<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->textLabel()->setFont(Style::kRowTextFont);
        cell->setBackgroundColor(Style::kPage);
    }
    // Only rows inside the list get a title.
    if (path.row >= 0 && std::size_t(path.row) < dataArray_.size())
        cell->textLabel()->setText(dataArray_[std::size_t(path.row)]->title());
    return cell;
}

void HelpViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A row outside the list opens nothing, though it is still deselected.
    if (path.row < 0 || std::size_t(path.row) >= dataArray_.size()) return;
    auto detail = std::make_shared<HelpDetailViewController>();
    detail->setHelpModel(dataArray_[std::size_t(path.row)]);
    // Pushed only when the screen sits in a navigation controller.
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
