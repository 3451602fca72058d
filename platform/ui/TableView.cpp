/*
 * Lays out a table from a data source and a delegate. Changing the source, delegate, header or
 * footer only marks a reload, and the work happens in build on the next layout or the first query
 * that needs rows (ensureBuilt). build asks the data source for sections and rows and stacks each
 * section's header, rows and footer down a running y into sections_. It then sizes the content,
 * and placeViews sets frames and adds the views as subviews. Cells come from a per-identifier
 * reuse pool refilled by the previous build, else from a registered nib or factory. Taps pass
 * through the delegate's will/did selection calls.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/NibAttributes.h"

namespace plat {

TableView::TableView(TableViewStyle style) : TableView(Rect{}, style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    // Plain tables get white, grouped ones a light gray.
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::white(0.94));
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_.set(dataSource);
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_.set(delegate);
    reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    // The old header leaves the view tree here; placeViews adds the new one.
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    reloadData();
}

void TableView::reloadData() {
    // Only marks the table: layoutSubviews or ensureBuilt rebuilds later, so several setters in a
    // row cost one build.
    reloadPending_ = true;
    markNeedsLayout();
}

void TableView::registerNib(std::shared_ptr<Nib> nib, const std::string& reuseIdentifier) {
    if (!nib) {
        // A null nib is logged and ignored, and any earlier registration for the identifier stays.
        Log::line("TableView: no interface file to register for \"" + reuseIdentifier + "\"");
        return;
    }
    nibs_[reuseIdentifier] = std::move(nib);
    // A nib and a factory exclude each other for one identifier; the last registration wins.
    factories_.erase(reuseIdentifier);
}

void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    registerNib(Nib::required(nibName), reuseIdentifier);
}

void TableView::registerCellFactory(std::function<std::shared_ptr<TableViewCell>()> factory,
                                    const std::string& reuseIdentifier) {
    factories_[reuseIdentifier] = std::move(factory);
    nibs_.erase(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& reuseIdentifier) {
    // Pooled cells are handed out oldest first, and prepareForReuse runs on each before it is
    // returned.
    if (auto pool = reusePool_.find(reuseIdentifier); pool != reusePool_.end() && !pool->second.empty()) {
        auto cell = std::move(pool->second.front());
        pool->second.pop_front();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<TableViewCell> cell;
    if (auto nib = nibs_.find(reuseIdentifier); nib != nibs_.end()) {
        cell = std::dynamic_pointer_cast<TableViewCell>(nib->second->instantiateRequired(nullptr));
        // A nib whose root is not a TableViewCell throws InterfaceFileError.
        if (!cell) throw InterfaceFileError(nib->second->path(), ": the root view is not a table cell");
    } else if (auto factory = factories_.find(reuseIdentifier); factory != factories_.end()) {
        cell = factory->second();
    }
    // A cell without an identifier takes the one it was made under, so the next build can pool it.
    // With nothing registered for the identifier, the result is null.
    if (cell && cell->reuseIdentifier().empty()) cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

double TableView::defaultHeaderFooterHeight(bool hasTitle) const {
    // A grouped section with a header title but no footer gets 38 points above and 10 below. In a
    // plain table an untitled header takes no space.
    if (style_ == TableViewStyle::Plain) return hasTitle ? 22 : 0;
    return hasTitle ? 38 : 10;
}

std::shared_ptr<View> TableView::makeHeaderFooter(const std::string& title, bool) const {
    auto box = std::make_shared<View>();
    // The label gets no frame here; placeViews sizes it to the header or footer.
    if (style_ == TableViewStyle::Plain) box->setBackgroundColor(Color::white(0.97));
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(style_ == TableViewStyle::Plain ? Font::boldSystemFontOfSize(16)
                                                   : Font::systemFontOfSize(14));
    label->setTextColor(style_ == TableViewStyle::Plain ? Color::black() : Color::gray());
    box->addSubview(label);
    return box;
}

void TableView::ensureBuilt() {
    // building_ keeps a data source that queries the table during build from starting a nested
    // build.
    if (reloadPending_ && !building_) build();
}

void TableView::build() {
    building_ = true;
    reloadPending_ = false;
    // Keeps the table alive while data source and delegate calls run.
    auto self = weak_from_this().lock();
    // The rows of the last build go back to the pool in row order, so a row usually gets its own cell.
    for (auto& section : sections_) {
        if (section.header) section.header->removeFromSuperview();
        if (section.footer) section.footer->removeFromSuperview();
        for (auto& row : section.rows) {
            if (!row.cell) continue;
            row.cell->removeFromSuperview();
            // Cells without an identifier are not pooled, so they are dropped with the old rows.
            if (!row.cell->reuseIdentifier().empty())
                reusePool_[row.cell->reuseIdentifier()].push_back(row.cell);
        }
    }
    sections_.clear();
    // Selection and the touched row are forgotten, since old index paths need not match the new
    // rows.
    selected_.reset();
    touchedRow_.reset();

    auto keepSource = dataSource_.keepAlive();
    auto keepDelegate = delegate_.keepAlive();
    // The running y starts below the table header view at its current height.
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (auto* ds = dataSource_.get()) {
        // A negative section count is treated as zero; the same holds for row counts below.
        long count = std::max(0L, ds->numberOfSectionsInTableView(*this));
        for (long s = 0; s < count; ++s) {
            Section sec;
            // The delegate is read again before each group of calls, so a delegate changed during
            // build takes effect at once.
            auto* d = delegate_.get();
            sec.headerTitle = ds->titleForHeaderInSection(*this, s);
            sec.header = d ? d->viewForHeaderInSection(*this, s) : nullptr;
            // A delegate view wins over a title; a title alone gets a default label view.
            if (!sec.header && sec.headerTitle) sec.header = makeHeaderFooter(*sec.headerTitle, true);
            auto hh = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
            // A delegate height is used as given, even 0. Otherwise the default depends on whether
            // a header view exists.
            sec.headerHeight = hh ? *hh : defaultHeaderFooterHeight(sec.header != nullptr);
            sec.headerY = y;
            y += sec.headerHeight;

            long rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
            for (long r = 0; r < rows; ++r) {
                IndexPath ip{s, r};
                d = delegate_.get();
                auto rh = d ? d->heightForRowAtIndexPath(*this, ip) : std::nullopt;
                // rowHeight_ applies to every row the delegate gives no height for.
                double h = rh ? *rh : rowHeight_;
                auto cell = ds->cellForRowAtIndexPath(*this, ip);
                // An empty cell stands in, so every row has a cell; placeViews and the selection
                // code use row.cell without checking it.
                if (!cell) {
                    Log::line("TableView: the data source gave no cell for row " + std::to_string(r) +
                              " of section " + std::to_string(s));
                    cell = std::make_shared<TableViewCell>();
                }
                // With a 22-point header at y 0 and 44-point rows, the rows start at 22, 66, 110.
                sec.rows.push_back(Row{std::move(cell), y, h});
                y += h;
            }

            d = delegate_.get();
            sec.footerTitle = ds->titleForFooterInSection(*this, s);
            sec.footer = d ? d->viewForFooterInSection(*this, s) : nullptr;
            if (!sec.footer && sec.footerTitle) sec.footer = makeHeaderFooter(*sec.footerTitle, false);
            auto fh = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
            sec.footerHeight = fh ? *fh : defaultHeaderFooterHeight(sec.footer != nullptr);
            sec.footerY = y;
            y += sec.footerHeight;
            sections_.push_back(std::move(sec));
        }
    }
    if (tableFooterView_) y += tableFooterView_->frame().height();
    // The content height is the whole stack, including the table footer; the width follows the
    // frame.
    setContentSize({frame().width(), y});
    building_ = false;
    placeViews();
}

void TableView::placeViews() {
    double w = frame().width();
    if (tableHeaderView_) {
        // The table header keeps its own height and is stretched to the table width at y 0.
        tableHeaderView_->setFrame({0, 0, w, tableHeaderView_->frame().height()});
        if (tableHeaderView_->superview() != this) View::addSubview(tableHeaderView_);
    }
    auto place = [&](const std::shared_ptr<View>& v, double y, double h) {
        if (!v) return;
        v->setFrame({0, y, w, h});
        // A zero-height header or footer stays in the tree but is hidden.
        v->setHidden(h <= 0);
        // Views from makeHeaderFooter hold a Label as first subview, which gets 15-point margins:
        // a width of 320 gives a label from 15 to 305. A delegate view whose first subview is a
        // Label is resized the same way.
        if (!v->subviews().empty())
            if (auto* label = dynamic_cast<Label*>(v->subviews().front().get()))
                label->setFrame({15, 0, std::max(0.0, w - 30), h});
        // Added only when not already a child, so repeated layouts do not add views again.
        if (v->superview() != this) View::addSubview(v);
    };
    double end = 0;
    for (auto& sec : sections_) {
        place(sec.header, sec.headerY, sec.headerHeight);
        for (auto& row : sec.rows) {
            row.cell->setFrame({0, row.y, w, row.height});
            if (row.cell->superview() != this) View::addSubview(row.cell);
        }
        place(sec.footer, sec.footerY, sec.footerHeight);
        end = sec.footerY + sec.footerHeight;
    }
    if (tableFooterView_) {
        // The footer goes below the last section's footer, or directly under the header when there
        // are no sections.
        double top = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0) : end;
        tableFooterView_->setFrame({0, top, w, tableFooterView_->frame().height()});
        if (tableFooterView_->superview() != this) View::addSubview(tableFooterView_);
    }
    // Keeps the built height but takes the current width, in case the frame changed since build.
    setContentSize({w, contentSize().height});
}

void TableView::layoutSubviews() {
    // build ends in placeViews, so either branch leaves every view placed.
    if (reloadPending_)
        build();
    else
        placeViews();
}

TableView::Row* TableView::rowAt(const IndexPath& ip) {
    // Out-of-range sections or rows give null rather than failing.
    if (ip.section < 0 || ip.section >= static_cast<long>(sections_.size())) return nullptr;
    auto& rows = sections_[static_cast<std::size_t>(ip.section)].rows;
    if (ip.row < 0 || ip.row >= static_cast<long>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(ip.row)];
}

long TableView::numberOfSections() {
    ensureBuilt();
    return static_cast<long>(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    ensureBuilt();
    // Every query builds first if a reload is pending; out-of-range sections count 0 rows.
    if (section < 0 || section >= static_cast<long>(sections_.size())) return 0;
    return static_cast<long>(sections_[static_cast<std::size_t>(section)].rows.size());
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    ensureBuilt();
    Row* row = rowAt(ip);
    return row ? row->cell : nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    ensureBuilt();
    // Linear search by cell identity, covering built rows only.
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (std::size_t r = 0; r < sections_[s].rows.size(); ++r)
            if (sections_[s].rows[r].cell.get() == &cell)
                return IndexPath{static_cast<long>(s), static_cast<long>(r)};
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureBuilt();
    for (std::size_t s = 0; s < sections_.size(); ++s)
        for (std::size_t r = 0; r < sections_[s].rows.size(); ++r) {
            auto& row = sections_[s].rows[r];
            // Row ranges are half-open, so a point on a border belongs to the lower row. Points on
            // headers or footers give none.
            if (p.y >= row.y && p.y < row.y + row.height)
                return IndexPath{static_cast<long>(s), static_cast<long>(r)};
        }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    ensureBuilt();
    std::vector<std::shared_ptr<TableViewCell>> out;
    Rect visible = bounds();
    for (auto& sec : sections_)
        for (auto& row : sec.rows)
            if (row.y < visible.maxY() && row.y + row.height > visible.minY()) out.push_back(row.cell);
    return out;
}

std::optional<Rect> TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureBuilt();
    Row* row = rowAt(ip);
    if (!row) return std::nullopt;
    // In content coordinates, as wide as the frame.
    return Rect{0, row->y, frame().width(), row->height};
}

std::optional<std::string> TableView::headerTitleForSection(long section) {
    ensureBuilt();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return std::nullopt;
    return sections_[static_cast<std::size_t>(section)].headerTitle;
}

std::optional<std::string> TableView::footerTitleForSection(long section) {
    ensureBuilt();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return std::nullopt;
    return sections_[static_cast<std::size_t>(section)].footerTitle;
}

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated) {
    ensureBuilt();
    Row* row = rowAt(ip);
    if (!row) return;
    // Keeps at most one selected row: the previous one is deselected first.
    if (selected_ && *selected_ != ip)
        if (Row* old = rowAt(*selected_)) old->cell->setSelected(false, animated);
    selected_ = ip;
    row->cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    ensureBuilt();
    // The cell is deselected even when ip was not the stored selection.
    if (selected_ == ip) selected_.reset();
    if (Row* row = rowAt(ip)) row->cell->setSelected(false, animated);
}

bool TableView::simulateTapOnRow(const IndexPath& ip) {
    ensureBuilt();
    Row* row = rowAt(ip);
    // Returns false only for a row that does not exist or when selection is off; a delegate veto
    // still returns true.
    if (!row || !allowsSelection_) return false;
    auto self = weak_from_this().lock();
    auto keepDelegate = delegate_.keepAlive();
    auto cell = row->cell;
    // The highlight lasts only while willSelect runs.
    cell->setHighlighted(true, false);
    std::optional<IndexPath> target = ip;
    // The delegate may redirect the selection to another path or cancel it by returning none.
    if (auto* d = delegate_.get()) target = d->willSelectRowAtIndexPath(*this, ip);
    cell->setHighlighted(false, false);
    if (!target) return true;
    // Tapping the already selected row skips the deselect calls.
    if (selected_ && *selected_ != *target) {
        IndexPath previous = *selected_;
        std::optional<IndexPath> deselect = previous;
        // The delegate may return another path to deselect, or none to deselect nothing.
        if (auto* d = delegate_.get()) deselect = d->willDeselectRowAtIndexPath(*this, previous);
        if (deselect) {
            deselectRowAtIndexPath(*deselect, false);
            if (auto* d = delegate_.get()) d->didDeselectRowAtIndexPath(*this, *deselect);
        }
    }
    // A redirected path outside the table selects nothing, but didSelect is still sent.
    if (Row* chosen = rowAt(*target)) {
        selected_ = *target;
        chosen->cell->setSelected(true, false);
    }
    if (auto* d = delegate_.get()) d->didSelectRowAtIndexPath(*this, *target);
    return true;
}

void TableView::touchesBegan(const Touch& touch) {
    ScrollView::touchesBegan(touch);
    // The row is hit-tested in table coordinates and highlighted at touch-down.
    touchedRow_ = indexPathForRowAtPoint(touch.locationInView(*this));
    if (touchedRow_)
        if (Row* row = rowAt(*touchedRow_)) row->cell->setHighlighted(true, false);
}

void TableView::touchesEnded(const Touch& touch) {
    // The base runs first, so touchWasDrag reflects this touch.
    ScrollView::touchesEnded(touch);
    auto touched = touchedRow_;
    touchedRow_.reset();
    if (!touched) return;
    if (Row* row = rowAt(*touched)) row->cell->setHighlighted(false, false);
    // Only a touch that did not scroll the content selects the row.
    if (!touchWasDrag()) simulateTapOnRow(*touched);
}

void TableView::touchesCancelled(const Touch& touch) {
    ScrollView::touchesCancelled(touch);
    if (touchedRow_)
        if (Row* row = rowAt(*touchedRow_)) row->cell->setHighlighted(false, false);
    touchedRow_.reset();
}

void TableView::applyNibAttributes(const NibAttributes& a) {
    ScrollView::applyNibAttributes(a);
    if (auto s = a.string("style")) {
        if (*s == "grouped")
            style_ = TableViewStyle::Grouped;
        else if (*s == "plain")
            style_ = TableViewStyle::Plain;
        else
            a.warn("unknown table style \"" + *s + "\"");
        // The style's default background is applied unless the nib sets its own.
        if (!a.has("backgroundColor"))
            setBackgroundColor(style_ == TableViewStyle::Plain ? Color::white() : Color::white(0.94));
    }
    if (auto h = a.number("rowHeight")) setRowHeight(*h);
    if (auto s = a.string("separatorStyle")) {
        if (*s == "none")
            setSeparatorStyle(TableViewCellSeparatorStyle::None);
        else if (*s == "singleLine")
            setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
        else if (*s == "singleLineEtched")
            setSeparatorStyle(TableViewCellSeparatorStyle::SingleLineEtched);
        else
            a.warn("unknown separatorStyle \"" + *s + "\"");
    }
    if (auto i = a.insets("separatorInset")) setSeparatorInset(*i);
    if (auto c = a.color("separatorColor")) setSeparatorColor(*c);
    if (auto b = a.boolean("allowsSelection")) setAllowsSelection(*b);
    // Connections come last; each setter marks a reload, so the new source and delegate are read
    // on the next build.
    if (a.connectsToOwner("dataSource")) setDataSource(a.ownerAs<TableViewDataSource>("dataSource"));
    if (a.connectsToOwner("delegate")) setDelegate(a.ownerAs<TableViewDelegate>("delegate"));
}

}  // namespace plat
