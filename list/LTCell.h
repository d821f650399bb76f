// The base of the list cells: a swipeable table cell that receives its row's index path and model
// from the list controller and fills itself from the model in dataFill, on a later turn of the main
// queue. Cells are made through CellClass (a cell class passed as a value), reused by their class
// name. Owned by the table while shown; main thread only.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>

class LTCell : public ui::SwipeableTableViewCell {
  public:
    // A subclass passes its class name as reuse identifier, so that the table reuses it.
    explicit LTCell(const QString& reuseIdentifier = QStringLiteral("LTCell"));

    const ui::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const ui::IndexPath& path) { indexPath_ = path; }

    const std::shared_ptr<CoreListCommonModel>& model() const { return model_; }
    // Stores the model; the cell fills itself on a later turn of the main queue, from the model it
    // holds by then.
    void setModel(std::shared_ptr<CoreListCommonModel> model);

    // Fills the cell's views from model(); empty in the base.
    virtual void dataFill() {}

  private:
    std::shared_ptr<CoreListCommonModel> model_;
    ui::IndexPath indexPath_;
};

// A cell class passed as a value: its name and a factory that builds the cell and runs its awake
// step, as loading it from its interface file would.
class CellClass {
  public:
    template <class T>
    static CellClass of() {
        return CellClass(ui::classNameOf(typeid(T)), [] {
            auto cell = std::make_shared<T>();
            cell->awakeFromNib();
            return std::static_pointer_cast<LTCell>(cell);
        });
    }

    QString name() const { return name_; }
    std::shared_ptr<LTCell> make() const { return make_(); }

    // A free cell of this class that the table keeps for reuse, else a new one (cellPrepare).
    std::shared_ptr<LTCell> cellWithTableView(ui::TableView& table) const;
    // A new cell on the page background.
    std::shared_ptr<LTCell> cellPrepare() const;

  private:
    CellClass(QString name, std::function<std::shared_ptr<LTCell>()> make)
        : name_(std::move(name)), make_(std::move(make)) {}
    QString name_;
    std::function<std::shared_ptr<LTCell>()> make_;
};
