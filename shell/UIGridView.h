#pragma once
// A flat list of cells shown as a grid of equal-height rows and fixed columns, laid out on a table: each
// table row is one grid row whose content view holds one cell per column. The grid is its own table
// data source and delegate; a separate grid delegate gives the shape and the cells and hears the taps.
//
// Each column position of a row keeps its cell: when the table reuses a row, the row's old cell of a
// column is offered to the grid delegate (dequeueReusableCell) to refill, so scrolling makes no new
// cells. Positions past the end of the list are hidden, never removed.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableView.h"
#include "shell/UIGridViewCell.h"
#include "shell/UIGridViewDelegate.h"

class UIGridView : public plat::TableView, public plat::TableViewDataSource, public plat::TableViewDelegate {
  public:
    UIGridView();
    explicit UIGridView(const plat::Rect& frame);
    ~UIGridView() override;

    // Not owned; interface files connect it with "uiGridViewDelegate": "owner".
    UIGridViewDelegate* uiGridViewDelegate() const { return uiGridViewDelegate_.get(); }
    void setUiGridViewDelegate(UIGridViewDelegate* delegate) { uiGridViewDelegate_.set(delegate); }

    // The table's own look-ups, beside the data-source calls of the same names.
    using plat::TableView::cellForRowAtIndexPath;
    using plat::TableView::numberOfRowsInSection;

    // The grid becomes its own table data source and delegate.
    void setUp();
    // The cell offered for reuse while one column is being built; the offer is withdrawn by this call.
    std::shared_ptr<UIGridViewCell> dequeueReusableCell();
    // The tap action of every cell.
    void cellPressed(UIGridViewCell& cell);

    long numberOfSectionsInTableView(plat::TableView& table) override;
    long numberOfRowsInSection(plat::TableView& table, long section) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& table,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(plat::TableView& table, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView& table,
                                                  const plat::IndexPath& indexPath) override;

    // The interface-file form shows no separators.
    void applyNibAttributes(const plat::NibAttributes& attributes) override;

  private:
    plat::DelegateRef<UIGridViewDelegate> uiGridViewDelegate_;
    std::weak_ptr<UIGridViewCell> tempCell_;
};
