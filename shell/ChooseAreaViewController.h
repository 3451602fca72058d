#pragma once
// The area picker: a province (or Hong Kong, Macao or Taiwan), then one of its cities, then one of that
// city's counties, each level a three-column grid of names from the local database. The last tap hands
// the opener one line of area text, "<province> <city> <county><tag>", and closes the picker; the two
// tabs start over on their first level. There is no step back within the levels: the back button closes
// the picker and passes nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "service/kxDB.h"
#include "shell/PassValueDelegate.h"
#include "shell/UIGridView.h"
#include "shell/UIGridViewDelegate.h"

class ChooseAreaViewController : public plat::ViewController, public UIGridViewDelegate {
  public:
    // The levels of ilay.
    static constexpr std::int32_t kMainlandProvinces = 0;
    static constexpr std::int32_t kRegions = 1;
    static constexpr std::int32_t kCities = 2;
    static constexpr std::int32_t kCounties = 3;

    ChooseAreaViewController();

    // The opener (not owned).
    PassValueDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PassValueDelegate* delegate) { delegate_.set(delegate); }
    // The opener's tag, put straight after the county name: "A" or "B" where two fields of one screen
    // share the picker, "" otherwise.
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

    void viewDidLoad() override;

    void daluClick(plat::Control& sender);
    void gatClick(plat::Control& sender);
    void back();
    // Loads the current level's list and reloads the grid. key: the province's _id for the cities, the
    // city's full name for the counties, "" for the two province levels.
    void reset(const std::string& key);

    double widthForColumnAt(UIGridView& grid, std::int32_t columnIndex) override;
    double heightForRowAt(UIGridView& grid, std::int32_t rowIndex) override;
    std::int64_t numberOfColumnsOfGridView(UIGridView& grid) override;
    std::int64_t numberOfCellsOfGridView(UIGridView& grid) override;
    std::shared_ptr<UIGridViewCell> cellForRowAt(UIGridView& grid, std::int32_t rowIndex,
                                                 std::int32_t columnIndex) override;
    void didSelectRowAt(UIGridView& grid, std::int32_t rowIndex, std::int32_t columnIndex) override;

    const kxDB::Rows& arealist() const { return arealist_; }
    std::int32_t ilay() const { return ilay_; }
    const std::string& adur() const { return adur_; }
    const std::string& prostr() const { return prostr_; }
    const std::string& citstr() const { return citstr_; }
    const std::string& coustr() const { return coustr_; }
    const std::shared_ptr<UIGridView>& gv() const { return gv_; }
    const std::shared_ptr<plat::ImageView>& daluBC() const { return daluBC_; }
    const std::shared_ptr<plat::ImageView>& gatBC() const { return gatBC_; }

  private:
    // Back to the first level of a tab, forgetting the names chosen so far.
    void startOver(std::int32_t level);
    // The entry a grid position shows, or nullptr past the end of the list.
    const kxDB::Row* entryAt(std::int32_t rowIndex, std::int32_t columnIndex) const;

    kxDB::Rows arealist_;
    std::shared_ptr<UIGridView> gv_;
    std::shared_ptr<plat::ImageView> daluBC_;
    std::shared_ptr<plat::ImageView> gatBC_;
    plat::DelegateRef<PassValueDelegate> delegate_;
    std::string type_;
    std::string adur_;
    std::int32_t ilay_ = kMainlandProvinces;
    std::string prostr_;
    std::string citstr_;
    std::string coustr_;
};
