#include "list/LTCell.h"

#include "platform/foundation/Dispatch.h"

#include <cxxabi.h>

#include <cstdlib>

LTCell::LTCell(const QString& reuseIdentifier)
    : ui::SwipeableTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void LTCell::setModel(std::shared_ptr<CoreListCommonModel> model) {
    model_ = std::move(model);
    std::weak_ptr<View> weak = weak_from_this();
    platform::dispatchMain([weak] {
        if (auto self = std::static_pointer_cast<LTCell>(weak.lock())) self->dataFill();
    });
}

QString classNameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

std::shared_ptr<LTCell> CellClass::cellWithTableView(ui::TableView& table) const {
    if (auto reused = std::dynamic_pointer_cast<LTCell>(table.dequeueReusableCellWithIdentifier(name_)))
        return reused;
    return cellPrepare();
}

std::shared_ptr<LTCell> CellClass::cellPrepare() const {
    auto cell = make();
    cell->setBackgroundColor(ui::Color::rgb(246, 242, 233));
    return cell;
}
