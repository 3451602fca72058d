/*
 * Shows one month as a grid whose first row holds the seven weekday names, Monday first, and whose
 * later rows hold day numbers as text, padded with the neighbouring months' days so every week is
 * full. viewDidLoad strips the marker letter from the opening text and keeps the bare date as the
 * grid's accessibility hint. It starts on that date's month. setlist builds datelists_, which the
 * grid callbacks read by index 7 × row + column. A grey day is told apart only by its row and its
 * size, and tapping one calls lbck or rbck; tapping a day of the shown month hands the text to the
 * delegate and pops.
 */
#include "parcel/ChooseTimeViewController.h"

#include <charconv>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/Cell.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/DateConvenience.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ChooseTimeViewController)

namespace {
// Seven columns, one per weekday; every cell index below is 7 × row + column.
constexpr std::int64_t kColumns = 7;
constexpr double kRowHeight = 40;
constexpr plat::Color kSelectedDay = plat::Color::rgb255(40, 195, 253);
constexpr const char* kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

// Each column takes an equal seventh of the screen width, e.g. 375 / 7 ≈ 53.6 points.
double columnWidth() { return plat::Screen::mainScreen().bounds().width() / kColumns; }

// The leading whole number of a cell text, 0 for a weekday name.
int dayNumber(const std::string& text) {
    // from_chars leaves value untouched when the text does not start with a digit, so a weekday
    // name yields 0, while "12" yields 12.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
}  // namespace

// The grid and title label from the interface file are tied to members here, and so are the two
// arrow actions: lbck steps back a month, rbck forward.
ChooseTimeViewController::ChooseTimeViewController() {
    bindOutlet("gv", gv_);
    bindOutlet("lab", lab_);
    bindAction("lbck:", [this](plat::Control& sender) { lbck(&sender); });
    bindAction("rbck:", [this](plat::Control& sender) { rbck(&sender); });
}

void ChooseTimeViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "选择日期", [this] { back(); });

    datelists_.clear();
    a_.clear();
    // The marker is removed wherever it stands and kept in a_, to be put back on the chosen day;
    // if both letters appear, B wins because it is checked last. Example: "A2015-03-05" leaves
    // datetime_ "2015-03-05" and a_ "A".
    if (std::erase(datetime_, 'A') > 0) a_ = "A";
    if (std::erase(datetime_, 'B') > 0) a_ = "B";
    std::optional<double> opened = plat::DateFormatter("yyyy-MM-dd").parse(datetime_);
    // The bare date becomes the grid's hint, which cellForRowAt compares with each day's
    // "yyyy-MM-dd" key to pick the highlighted cell.
    gv_->setAccessibilityHint(datetime_);
    reset();
    // A date that does not read leaves the picker on today's month.
    if (opened) currentMonth_ = *opened;
    setlist();
}

void ChooseTimeViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}

void ChooseTimeViewController::reset() {
    const plat::Calendar calendar = plat::Calendar::current();
    const plat::DateComponents now = calendar.components(plat::Clock::seconds());
    // Only year, month and day are passed, so the time of day drops; the month view needs only
    // some date inside the month.
    currentMonth_ = calendar.dateFromComponents({.year = now.year, .month = now.month, .day = now.day});
}

std::int32_t ChooseTimeViewController::numRows() const {
    const std::int32_t days = DateConvenience::numDaysInMonth(currentMonth_);
    const std::int32_t first = DateConvenience::firstWeekDayInMonth(currentMonth_);
    // Rounds the leading cells plus the month's days up to whole weeks: 31 days starting on a
    // Wednesday (first = 3) give (31 + 2 + 6) / 7 = 5 rows.
    return (days + first - 1 + 6) / 7;
}

void ChooseTimeViewController::setlist() {
    lab_->setText(plat::DateFormatter("yyyy年M月").format(currentMonth_));
    const plat::Point middle{lab_->center().x, lab_->center().y};
    lab_->sizeToFit();
    // The title stays centred where the interface file put it.
    lab_->setCenter(middle);
    // first counts from 1 for Monday, so first - 1 cells of the previous month lead the grid.
    const std::int32_t first = DateConvenience::firstWeekDayInMonth(currentMonth_);
    const std::int32_t weeks = numRows();
    const std::int32_t previous =
        DateConvenience::numDaysInMonth(DateConvenience::offsetMonth(currentMonth_, -1));
    const std::int32_t days = DateConvenience::numDaysInMonth(currentMonth_);

    // setlist appends rather than replaces, so callers empty datelists_ first; the seven names
    // fill grid row 0 and the days start at index 7.
    for (const char* name : kWeekdays) datelists_.emplace_back(name);
    for (std::int32_t i = 0; i < 7 * weeks; ++i) {
        std::int32_t day;
        // Example with first = 3, a 30-day previous month and a 31-day month: i = 0 and 1 give 29
        // and 30, i = 2 gives 1, and i = 33 gives 33 - 31 - 3 + 2 = 1 of the next month.
        if (i < first - 1) {
            day = previous - first + 2 + i;
        } else if (i < days + first - 1) {
            day = i - first + 2;
        } else {
            day = i - days - first + 2;
        }
        datelists_.push_back(std::to_string(day));
    }
}

void ChooseTimeViewController::lbck(plat::Control*) { moveMonth(-1); }

void ChooseTimeViewController::rbck(plat::Control*) { moveMonth(1); }

void ChooseTimeViewController::moveMonth(std::int32_t months) {
    currentMonth_ = DateConvenience::offsetMonth(currentMonth_, months);
    // Emptied first because setlist only appends.
    datelists_.clear();
    setlist();
    // The grid is redrawn only once datelists_ holds the new month.
    gv_->reloadData();
}

double ChooseTimeViewController::widthForColumnAt(UIGridView&, std::int32_t) { return columnWidth(); }

double ChooseTimeViewController::heightForRowAt(UIGridView&, std::int32_t) { return kRowHeight; }

std::int64_t ChooseTimeViewController::numberOfColumnsOfGridView(UIGridView&) { return kColumns; }

std::int64_t ChooseTimeViewController::numberOfCellsOfGridView(UIGridView&) {
    return static_cast<std::int64_t>(datelists_.size());
}

std::shared_ptr<UIGridViewCell> ChooseTimeViewController::cellForRowAt(UIGridView& grid,
                                                                       std::int32_t rowIndex,
                                                                       std::int32_t columnIndex) {
    // Row 0 holds the weekday names, so row r, column c reads datelists_[7r + c]; an index past
    // the end gives an empty cell.
    const std::size_t index = static_cast<std::size_t>(kColumns * rowIndex + columnIndex);
    const std::string text = index < datelists_.size() ? datelists_[index] : std::string();
    auto cell = std::dynamic_pointer_cast<Cell>(grid.dequeueReusableCell());
    if (!cell) cell = std::make_shared<Cell>(plat::Rect{0, 0, columnWidth(), kRowHeight});
    // A reused cell keeps its last colours, so the background and, below, the text colour are set
    // on every call.
    cell->view()->setBackgroundColor(plat::Color::white());
    const auto& label = cell->label();
    if (!label) return cell;
    label->setText(text);

    // Grey marks the neighbouring months' days: high numbers in the first week, low ones in the last.
    const int day = dayNumber(text);
    // With 42 entries (names plus five weeks) the last row is 42 / 7 - 1 = 5.
    const std::int32_t lastRow = static_cast<std::int32_t>(datelists_.size() / kColumns) - 1;
    bool grey = false;
    // A shown-month day in the first week is at most 7 and one in the last week at least 22, so
    // these bounds split the months without dates; a weekday name in row 0 meets neither test.
    if (rowIndex == 1) {
        grey = day >= 8;
    } else if (rowIndex == lastRow) {
        grey = day <= 7;
    }
    label->setTextColor(grey ? plat::Color::gray() : plat::Color::black());

    const std::string month = plat::DateFormatter("yyyy-MM").format(currentMonth_);
    // A single-digit day gets a leading zero so the key matches the "yyyy-MM-dd" hint: day "5" in
    // March 2015 gives "2015-03-05".
    const std::string key = text.size() == 1 ? month + "-0" + text : month + "-" + text;
    // A grey day is never highlighted, so the opened date shows only in its own month.
    if (!grey && key == grid.accessibilityHint()) {
        cell->view()->setBackgroundColor(kSelectedDay);
        label->setTextColor(plat::Color::white());
    }
    return cell;
}

void ChooseTimeViewController::didSelectRowAt(UIGridView&, std::int32_t rowIndex, std::int32_t columnIndex) {
    const std::size_t index = static_cast<std::size_t>(kColumns * rowIndex + columnIndex);
    // Row 0, the weekday names, is ignored, as is any index past the list.
    if (rowIndex <= 0 || index >= datelists_.size()) return;
    const std::string& text = datelists_[index];
    const int day = dayNumber(text);
    const std::int32_t lastRow = static_cast<std::int32_t>(datelists_.size() / kColumns) - 1;
    // A grey day moves the calendar instead of being chosen; the tests match the grey colouring in
    // cellForRowAt.
    if (rowIndex == 1 && day >= 8) {
        lbck(nullptr);
        return;
    }
    if (rowIndex == lastRow && day <= 7) {
        rbck(nullptr);
        return;
    }
    // Month and day carry no leading zeros and the marker goes back at the end: March 2015, day
    // "9", marker "A" gives "2015-3-9A".
    const std::string chosen = plat::DateFormatter("yyyy-M").format(currentMonth_) + "-" + text + a_;
    // keep is held to the end of the method, across the hand-off to the opener and the pop.
    auto keep = delegate_.keepAlive();
    if (auto* opener = delegate_.get()) opener->passValue(chosen);
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}
