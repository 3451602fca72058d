#pragma once
// The typed row of a table whose cells come from an interface file named after the cell class (the
// class's kIdentifier, which is also its reuse identifier).

#include <memory>

#include "platform/ui/TableView.h"

class TableCell {
  public:
    // A row handed back by the table's last reload, else a new one from the class's interface file;
    // nullptr when the file does not make a Cell.
    template <class Cell>
    static std::shared_ptr<Cell> dequeue(plat::TableView& tableView) {
        tableView.registerNib(Cell::kIdentifier, Cell::kIdentifier);
        return std::dynamic_pointer_cast<Cell>(
            tableView.dequeueReusableCellWithIdentifier(Cell::kIdentifier));
    }
};
