/*
 * Drives the area picker through the levels held in ilay_. Each tap loads the next level's list
 * into arealist_ and reloads the grid, and records the full name of the province, then the city,
 * then the county. A grid position maps row by row onto the list, three columns to a row. At the
 * county level the joined text goes to the delegate and the picker pops itself.
 */
#include "shell/ChooseAreaViewController.h"

#include <charconv>

#include "platform/foundation/Log.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/AreaCell.h"
#include "shell/AreaTable.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ChooseAreaViewController)

namespace {
// Entries fill the grid row by row: index = row * 3 + column, so row 2, column 1 is entry 7.
constexpr std::int64_t kColumns = 3;
constexpr double kRowHeight = 40;
constexpr char kSelectedLine[] = "Bund.bundle/images/blue.png";
constexpr char kPlainLine[] = "Bund.bundle/images/textview_line.png";

// The leading whole number of a key, 0 when it has none.
std::int64_t leadingInteger(const std::string& key) {
    std::int64_t value = 0;
    // from_chars stops at the first non-digit, so "12x" gives 12; when the key has no leading
    // number it leaves value untouched, so the result stays 0.
    std::from_chars(key.data(), key.data() + key.size(), value);
    return value;
}

// Three equal columns across the screen: a width of 375 gives 125 each.
double columnWidth() { return plat::Screen::mainScreen().bounds().width() / 3; }
}  // namespace

ChooseAreaViewController::ChooseAreaViewController() {
    // The outlets and actions are bound by name before the view loads, so the interface file can
    // fill them.
    bindOutlet("gv", gv_);
    bindOutlet("daluBC", daluBC_);
    bindOutlet("gatBC", gatBC_);
    bindAction("daluClick:", [this](plat::Control& sender) { daluClick(sender); });
    bindAction("gatClick:", [this](plat::Control& sender) { gatClick(sender); });
}

void ChooseAreaViewController::viewDidLoad() {
    ScreenWidth::fit(*view());
    arealist_.clear();
    ilay_ = kMainlandProvinces;
    reset("");
    plat::ViewController::viewDidLoad();
    CustomBarButtonItem::setScreenChrome(*this, "选择地区", [this] { back(); });
}

void ChooseAreaViewController::reset(const std::string& key) {
    arealist_.clear();
    switch (ilay_) {
        case kMainlandProvinces:
            arealist_ = AreaTable::provinces(1);
            break;
        case kRegions:
            arealist_ = AreaTable::provinces(2);
            break;
        case kCities:
            // The key is the province's _id as text, so it is turned back into a number for the
            // query.
            arealist_ = AreaTable::cities(leadingInteger(key));
            break;
        case kCounties:
            arealist_ = AreaTable::counties(key);
            break;
        // An unknown level leaves the list empty, and the grid shows nothing.
        default:
            break;
    }
    gv_->reloadData();
}

void ChooseAreaViewController::startOver(std::int32_t level) {
    const bool mainland = level == kMainlandProvinces;
    // Puts the selected-line image under the chosen tab and the plain line under the other.
    daluBC_->setImage(plat::Image::imageNamed(mainland ? kSelectedLine : kPlainLine));
    gatBC_->setImage(plat::Image::imageNamed(mainland ? kPlainLine : kSelectedLine));
    ilay_ = level;
    // Clears the names, so a new path does not keep parts of the old one.
    prostr_.clear();
    citstr_.clear();
    coustr_.clear();
    reset("");
}

void ChooseAreaViewController::daluClick(plat::Control&) { startOver(kMainlandProvinces); }

void ChooseAreaViewController::gatClick(plat::Control&) { startOver(kRegions); }

void ChooseAreaViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}

const kxDB::Row* ChooseAreaViewController::entryAt(std::int32_t rowIndex, std::int32_t columnIndex) const {
    const std::int64_t index = static_cast<std::int64_t>(rowIndex) * kColumns + columnIndex;
    // Also catches the blank cells of a short last row: with 7 entries, row 2, column 1 is index 7
    // and gives nullptr.
    if (index < 0 || index >= static_cast<std::int64_t>(arealist_.size())) return nullptr;
    return &arealist_[static_cast<std::size_t>(index)];
}

double ChooseAreaViewController::widthForColumnAt(UIGridView&, std::int32_t) { return columnWidth(); }

double ChooseAreaViewController::heightForRowAt(UIGridView&, std::int32_t) { return kRowHeight; }

std::int64_t ChooseAreaViewController::numberOfColumnsOfGridView(UIGridView&) { return kColumns; }

std::int64_t ChooseAreaViewController::numberOfCellsOfGridView(UIGridView&) {
    return static_cast<std::int64_t>(arealist_.size());
}

std::shared_ptr<UIGridViewCell> ChooseAreaViewController::cellForRowAt(UIGridView& grid,
                                                                       std::int32_t rowIndex,
                                                                       std::int32_t columnIndex) {
    std::string text;
    if (const kxDB::Row* entry = entryAt(rowIndex, columnIndex))
        text = kxDB::text(*entry, ilay_ == kCounties ? "name" : "sname");
    auto cell = std::dynamic_pointer_cast<AreaCell>(grid.dequeueReusableCell());
    // Makes a new cell when the dequeue gives nothing, or gives a cell that is not an AreaCell.
    if (!cell) cell = std::make_shared<AreaCell>(plat::Rect{0, 0, columnWidth(), kRowHeight});
    cell->label()->setText(text);
    return cell;
}

// A tap on a blank cell is ignored; each tap on a name moves one level down, and a tap on a county
// ends the picker.
void ChooseAreaViewController::didSelectRowAt(UIGridView&, std::int32_t rowIndex, std::int32_t columnIndex) {
    const kxDB::Row* entry = entryAt(rowIndex, columnIndex);
    if (!entry) return;
    switch (ilay_) {
        case kMainlandProvinces:
            // Both province levels lead to the same cities level.
            ilay_ = kCities;
            prostr_ = kxDB::text(*entry, "fname");
            reset(kxDB::text(*entry, "_id"));
            break;
        case kRegions:
            ilay_ = kCities;
            prostr_ = kxDB::text(*entry, "fname");
            plat::Log::line("_prostr" + prostr_);
            reset(kxDB::text(*entry, "_id"));
            break;
        case kCities:
            ilay_ = kCounties;
            citstr_ = kxDB::text(*entry, "fname");
            reset(citstr_);
            break;
        case kCounties: {
            coustr_ = kxDB::text(*entry, "name");
            // The tag comes straight after the county: "P C X" with type "A" gives "P C XA".
            adur_ = prostr_ + " " + citstr_ + " " + coustr_ + type_;
            // keep holds what keepAlive returns until the end of this case, across passValue and
            // the pop.
            auto keep = delegate_.keepAlive();
            // With no delegate nothing is passed, but the picker still closes.
            if (auto* opener = delegate_.get()) opener->passValue(adur_);
            if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
            break;
        }
        default:
            break;
    }
}
