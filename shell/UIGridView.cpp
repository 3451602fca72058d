/*
 * Runs a grid on a one-section table. The grid answers the table's data-source and delegate calls
 * itself, turning its grid delegate's cell and column counts into rows. It builds each row by
 * placing one cell per column in the row's content view, from left to right. While a column is
 * built, the cell previously at that position is parked in tempCell_ so the delegate can take it
 * through dequeueReusableCell. Taps reach cellPressed through a target added to each cell, which
 * passes the cell's stored row and column to the delegate.
 */
#include "shell/UIGridView.h"

#include <vector>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NibAttributes.h"
#include "shell/UIGridViewRow.h"

PLAT_REGISTER_CLASS(UIGridView)

namespace {
constexpr char kCellPressed[] = "cellPressed:";
}  // namespace

UIGridView::UIGridView() : UIGridView(plat::Rect{}) {}

UIGridView::UIGridView(const plat::Rect& frame) : plat::TableView(frame, plat::TableViewStyle::Plain) {
    setUp();
}

UIGridView::~UIGridView() {
    uiGridViewDelegate_.set(nullptr);
    setDelegate(nullptr);
    setDataSource(nullptr);
}

void UIGridView::setUp() {
    setDelegate(this);
    setDataSource(this);
}

std::shared_ptr<UIGridViewCell> UIGridView::dequeueReusableCell() {
    // The offer is one-shot: the weak reference is cleared on the first call, so a second call for
    // the same column gets nullptr.
    auto cell = tempCell_.lock();
    tempCell_.reset();
    return cell;
}

void UIGridView::cellPressed(UIGridViewCell& cell) {
    auto keep = uiGridViewDelegate_.keepAlive();
    if (auto* delegate = uiGridViewDelegate_.get())
        delegate->didSelectRowAt(*this, cell.rowIndex(), cell.colIndex());
}

long UIGridView::numberOfSectionsInTableView(plat::TableView&) { return 1; }

long UIGridView::numberOfRowsInSection(plat::TableView&, long) {
    auto* delegate = uiGridViewDelegate_.get();
    if (!delegate) return 0;
    const std::int64_t cells = delegate->numberOfCellsOfGridView(*this);
    const std::int64_t columns = delegate->numberOfColumnsOfGridView(*this);
    // A delegate that answers no columns gets no rows rather than a division by zero.
    if (columns < 1 || cells < 1) return 0;
    // Rounds up: 7 cells in 3 columns give 2 full rows plus 1 for the leftover cell, so 3 rows; 6
    // cells give exactly 2.
    return static_cast<long>(cells / columns + (cells % columns > 0 ? 1 : 0));
}

// A zero header height leaves no gap above the first row.
std::optional<double> UIGridView::heightForHeaderInSection(plat::TableView&, long) { return 0.0; }

std::optional<double> UIGridView::heightForRowAtIndexPath(plat::TableView&,
                                                          const plat::IndexPath& indexPath) {
    auto* delegate = uiGridViewDelegate_.get();
    if (!delegate) return std::nullopt;
    return delegate->heightForRowAt(*this, static_cast<std::int32_t>(indexPath.row));
}

std::shared_ptr<plat::TableViewCell> UIGridView::cellForRowAtIndexPath(plat::TableView& table,
                                                                       const plat::IndexPath& indexPath) {
    // Takes a reusable table row if the table has one, else makes one; either way the content view
    // may already hold cells from an earlier grid row.
    auto row = std::dynamic_pointer_cast<UIGridViewRow>(
        table.dequeueReusableCellWithIdentifier(UIGridViewRow::kIdentifier));
    if (!row)
        row = std::make_shared<UIGridViewRow>(plat::TableViewCellStyle::Default, UIGridViewRow::kIdentifier);

    auto keep = uiGridViewDelegate_.keepAlive();
    auto* delegate = uiGridViewDelegate_.get();
    if (!delegate) return row;
    const auto r = static_cast<std::int32_t>(indexPath.row);
    const std::int64_t columns = delegate->numberOfColumnsOfGridView(*this);
    const std::int64_t cells = delegate->numberOfCellsOfGridView(*this);
    const double height = delegate->heightForRowAt(*this, r);

    plat::View& content = row->contentView();
    double x = 0;
    for (std::int32_t c = 0; c < columns; ++c) {
        // The flat index of the position: in row 2 of a 3-column grid, column 1 is cell 7.
        const std::int64_t index = static_cast<std::int64_t>(r) * columns + c;
        // Copied: adding a new cell below changes the content view's list.
        std::vector<std::shared_ptr<plat::View>> subviews = content.subviews();
        std::shared_ptr<UIGridViewCell> old;
        // The content view's c-th subview, if it is a grid cell, is taken as column c's previous
        // cell.
        if (subviews.size() > static_cast<std::size_t>(c))
            old = std::dynamic_pointer_cast<UIGridViewCell>(subviews[static_cast<std::size_t>(c)]);
        // Positions past the last cell are hidden rather than removed, so their slots stay in
        // column order for later rows.
        if (index >= cells) {
            if (old) old->setHidden(true);
            continue;
        }
        // The old cell is parked only during the delegate call and withdrawn after it, so
        // dequeueReusableCell outside this loop gets nothing.
        tempCell_ = old;
        auto cell = delegate->cellForRowAt(*this, r, c);
        tempCell_.reset();
        if (!cell) continue;
        // A new cell, or one taken from another row, is moved into this row's content view and
        // given the tap target. A cell already here keeps the target it has.
        if (cell->superview() != &content) {
            cell->removeFromSuperview();
            content.addSubview(cell);
            // One target only, even for a cell that comes over from another row.
            cell->removeTarget(kCellPressed, plat::ControlEvent::TouchUpInside);
            cell->addTarget(
                this, kCellPressed,
                [this](plat::Control& sender) { cellPressed(static_cast<UIGridViewCell&>(sender)); },
                plat::ControlEvent::TouchUpInside);
        }
        cell->setHidden(false);
        cell->setRowIndex(r);
        cell->setColIndex(c);
        const double width = delegate->widthForColumnAt(*this, c);
        // Cells sit side by side: with column widths 100, 120 and 100 they start at x 0, 100 and
        // 220, and x ends at 320.
        cell->setFrame({x, 0, width, height});
        x += width;
    }
    // The row becomes the summed width by the row height. Positions past the end, and columns
    // whose cell is null, add no width, so a short last row is narrower.
    row->setFrame({row->frame().origin, {x, height}});
    return row;
}

void UIGridView::applyNibAttributes(const plat::NibAttributes& attributes) {
    plat::TableView::applyNibAttributes(attributes);
    // Separators are turned off after the file's attributes are applied, overriding any separator
    // style the file sets.
    setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    // Only a connection to the file's owner sets the grid delegate.
    if (attributes.connectsToOwner("uiGridViewDelegate"))
        setUiGridViewDelegate(attributes.ownerAs<UIGridViewDelegate>("uiGridViewDelegate"));
}
