#pragma once
// What a table asks about row and section sizes and tells about selection. Every method has a default:
// heights fall back to the table's own, a row about to be selected is selected as asked.

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.h"

namespace plat {

class TableView;
class View;

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    // none: the table's rowHeight().
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        (void)indexPath;
        return std::nullopt;
    }
    // none: the table's default (a header or footer with a title is 22 high in a plain table,
    // 0 without one).
    virtual std::optional<double> heightForHeaderInSection(TableView&, long section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView&, long section) {
        (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long section) {
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long section) {
        (void)section;
        return nullptr;
    }
    // The row the user touched; the answer is the row to select, or none to select nothing (and then
    // didSelectRowAtIndexPath is not called).
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) { (void)indexPath; }
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) { (void)indexPath; }
};

}  // namespace plat
