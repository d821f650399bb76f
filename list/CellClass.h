// A cell class passed as a value: its name and a factory that builds the cell and runs its awake step,
// as loading it from its interface file would. A table list's cells are LTCells and a collection
// list's LCCells; either list reuses its cells by the class's name. Copied freely; main thread only.
#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

class LTCell;
class LCCell;

namespace ui {
class TableView;
class CollectionView;
}  // namespace ui

class CellClass {
  public:
    template <class T>
    static CellClass of() {
        static_assert(std::is_base_of_v<LTCell, T> || std::is_base_of_v<LCCell, T>,
                      "a list's cells are LTCells or LCCells");
        return CellClass(ui::classNameOf(typeid(T)), [] {
            auto cell = std::make_shared<T>();
            cell->awakeFromNib();
            return std::static_pointer_cast<ui::View>(cell);
        });
    }

    QString name() const { return name_; }
    // A new cell of this class when it is of that kind, else null.
    template <class Cell>
    std::shared_ptr<Cell> make() const {
        return std::dynamic_pointer_cast<Cell>(make_());
    }

    // A table list's cell: one the table keeps free for reuse, else a new one (cellPrepare); null for
    // a collection cell's class.
    std::shared_ptr<LTCell> cellWithTableView(ui::TableView& table) const;
    // A new table cell on the page background.
    std::shared_ptr<LTCell> cellPrepare() const;
    // Registers a collection cell's class with the collection view under its name, which the
    // collection list dequeues its cells by.
    void registerWithCollectionView(ui::CollectionView& collectionView) const;

  private:
    CellClass(QString name, std::function<std::shared_ptr<ui::View>()> make)
        : name_(std::move(name)), make_(std::move(make)) {}
    QString name_;
    std::function<std::shared_ptr<ui::View>()> make_;
};
