#pragma once
// The typed row of a table whose cells come from an interface file named after the cell class (the
// class's kIdentifier, which is also its reuse identifier).

#include <memory>
#include <string>

#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"

class TableCell {
  public:
    // A row handed back by the table's last reload, else a new one from the class's interface file;
    // plat::InterfaceFileError when the file is missing, refused, or does not make a Cell.
    template <class Cell>
    static std::shared_ptr<Cell> dequeue(plat::TableView& tableView) {
        tableView.registerNib(Cell::kIdentifier, Cell::kIdentifier);
        auto cell =
            std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(Cell::kIdentifier));
        if (!cell) {
            throw plat::InterfaceFileError(plat::Nib::fileFor(Cell::kIdentifier),
                                           std::string(": the root view is not a ") + Cell::kIdentifier);
        }
        return cell;
    }
};
