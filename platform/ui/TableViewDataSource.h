#pragma once
// Where a table gets its sections, rows and cells.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"

namespace plat {

class TableView;
class TableViewCell;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) = 0;
    // Text of the section's header / footer; none shows no text.
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, long section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, long section) {
        (void)section;
        return std::nullopt;
    }
};

}  // namespace plat
