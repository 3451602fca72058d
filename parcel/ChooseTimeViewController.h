#pragma once
// The month date picker: one month as a seven-column grid under the weekday names, Monday first, with
// the neighbouring months' days in grey around it. A grey day moves the calendar to its month; a day of
// the shown month is handed to the opener and closes the picker. The day it was opened with is
// highlighted.
//
// The opener gives a marker letter and a date, "A2015-03-05"; the picker hands back the chosen day as
// "2015-3-9A" (month and day without leading zeros, the marker unchanged at the end).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "shell/PassValueDelegate.h"
#include "shell/UIGridView.h"
#include "shell/UIGridViewDelegate.h"

class ChooseTimeViewController : public plat::ViewController, public UIGridViewDelegate {
  public:
    ChooseTimeViewController();

    // The opener (not owned).
    PassValueDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PassValueDelegate* delegate) { delegate_.set(delegate); }
    // Before loading: the opening text; after loading: the opened date without its marker.
    const std::string& datetime() const { return datetime_; }
    void setDatetime(std::string datetime) { datetime_ = std::move(datetime); }

    void viewDidLoad() override;
    void back();
    // The start of today.
    void reset();
    // Appends the shown month's cell texts and sets the month title.
    void setlist();
    std::int32_t numRows() const;
    void lbck(plat::Control* sender);
    void rbck(plat::Control* sender);

    double widthForColumnAt(UIGridView& grid, std::int32_t columnIndex) override;
    double heightForRowAt(UIGridView& grid, std::int32_t rowIndex) override;
    std::int64_t numberOfColumnsOfGridView(UIGridView& grid) override;
    std::int64_t numberOfCellsOfGridView(UIGridView& grid) override;
    std::shared_ptr<UIGridViewCell> cellForRowAt(UIGridView& grid, std::int32_t rowIndex,
                                                 std::int32_t columnIndex) override;
    void didSelectRowAt(UIGridView& grid, std::int32_t rowIndex, std::int32_t columnIndex) override;

    double currentMonth() const { return currentMonth_; }
    const std::vector<std::string>& datelists() const { return datelists_; }
    const std::string& a() const { return a_; }
    const std::shared_ptr<UIGridView>& gv() const { return gv_; }
    const std::shared_ptr<plat::Label>& lab() const { return lab_; }

  private:
    // Shows the month n months away.
    void moveMonth(std::int32_t months);

    double currentMonth_ = 0;
    std::vector<std::string> datelists_;
    std::string a_;
    std::shared_ptr<UIGridView> gv_;
    std::shared_ptr<plat::Label> lab_;
    plat::DelegateRef<PassValueDelegate> delegate_;
    std::string datetime_;
};
