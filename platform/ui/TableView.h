#pragma once
// A scrolling list of rows in sections. Rows are laid out as subviews (the cells, with header and
// footer views) so the view tree and the renderer see them. The data source is asked again only after
// reloadData(): the rows are built at the next layout (or when a row is looked up), every row at once,
// and cells handed back by a reload are reused through dequeueReusableCellWithIdentifier().

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace plat {

class Label;
class Nib;

enum class TableViewStyle { Plain = 0, Grouped };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine, SingleLineEtched };

class TableView : public ScrollView {
  public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const Rect& frame, TableViewStyle style);

    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return delegate_.get(); }
    // The table's delegate (ScrollView::setDelegate sets the scroll delegate separately).
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& insets) { separatorInset_ = insets; }
    const std::optional<Color>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Forgets the rows; they are asked of the data source again at the next layout or look-up.
    void reloadData();

    // Cells of an identifier are made from the interface file (its root is the cell). The rows rely on
    // their file: a missing one (by name), or one whose tree is refused or is no cell when a row is
    // made, is an InterfaceFileError.
    void registerNib(std::shared_ptr<Nib> nib, const std::string& reuseIdentifier);
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    // Cells of an identifier are made by a factory (in place of an interface file).
    void registerCellFactory(std::function<std::shared_ptr<TableViewCell>()> factory,
                             const std::string& reuseIdentifier);
    // A cell handed back by the last reload, else a new one from the registered interface file or
    // factory; nullptr when neither is registered.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);

    // Counts and cells of the rows as last built (building them first when a reload is pending).
    long numberOfSections();
    long numberOfRowsInSection(long section);
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    // Frame of the row in the table's content coordinates.
    std::optional<Rect> rectForRowAtIndexPath(const IndexPath& indexPath);
    // Header / footer texts of a section as shown (none when the section has none).
    std::optional<std::string> headerTitleForSection(long section);
    std::optional<std::string> footerTitleForSection(long section);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // From code: no delegate calls.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // A user's tap on a row: highlight, willSelectRowAtIndexPath; when it answers a row, the previous
    // selection is deselected (willDeselect/didDeselect), the answered row is selected and
    // didSelectRowAtIndexPath gets it; the highlight goes. False when the row does not exist.
    bool simulateTapOnRow(const IndexPath& indexPath);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void applyNibAttributes(const NibAttributes& attributes) override;

  private:
    struct Row {
        std::shared_ptr<TableViewCell> cell;
        double y = 0;
        double height = 0;
    };
    struct Section {
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double headerY = 0;
        double headerHeight = 0;
        double footerY = 0;
        double footerHeight = 0;
        std::vector<Row> rows;
    };
    void ensureBuilt();
    void build();
    void placeViews();
    Row* rowAt(const IndexPath& indexPath);
    std::shared_ptr<View> makeHeaderFooter(const std::string& title, bool header) const;
    double defaultHeaderFooterHeight(bool hasTitle) const;

    TableViewStyle style_;
    DelegateRef<TableViewDataSource> dataSource_;
    DelegateRef<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::optional<Color> separatorColor_;
    bool allowsSelection_ = true;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;

    bool reloadPending_ = true;
    bool building_ = false;
    std::vector<Section> sections_;
    std::map<std::string, std::shared_ptr<Nib>> nibs_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
    std::map<std::string, std::deque<std::shared_ptr<TableViewCell>>> reusePool_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touchedRow_;
};

}  // namespace plat
