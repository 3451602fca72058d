#pragma once
// What a grid asks of the screen that fills it: its shape (columns, cells, row heights, column widths),
// the cell for each position, and what to do when the user taps a cell.

#include <cstdint>
#include <memory>

class UIGridView;
class UIGridViewCell;

class UIGridViewDelegate {
  public:
    virtual ~UIGridViewDelegate() = default;

    virtual double widthForColumnAt(UIGridView& grid, std::int32_t columnIndex) = 0;
    virtual double heightForRowAt(UIGridView& grid, std::int32_t rowIndex) = 0;
    // At least 1.
    virtual std::int64_t numberOfColumnsOfGridView(UIGridView& grid) = 0;
    virtual std::int64_t numberOfCellsOfGridView(UIGridView& grid) = 0;
    // The cell showing number rowIndex x columns + columnIndex. Take grid.dequeueReusableCell() first and
    // refill it; make a new cell only when it gives none. The grid keeps the cells, not the delegate.
    virtual std::shared_ptr<UIGridViewCell> cellForRowAt(UIGridView& grid, std::int32_t rowIndex,
                                                         std::int32_t columnIndex) = 0;
    virtual void didSelectRowAt(UIGridView& grid, std::int32_t rowIndex, std::int32_t columnIndex) = 0;
};
