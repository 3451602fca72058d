// The order detail as my orders pushes it: the four rows and the progress pictures for each status.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "parcel/OrderDetailViewController.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "shell/ConViewController.h"
#include "shell/Navbar.h"
#include "shell/SiteDetailTableViewCell.h"
#include "tests/parcel/StackOnPinnedDay.h"

namespace {

using plat::headless::Harness;
using Pictures = std::array<std::string, 5>;

// These names are the same five that the "已接单" case expects, so a name check alone cannot tell
// that status apart from one that leaves the views alone. The untouched flag of each case settles
// that.
const Pictures kFromInterfaceFile{"order_receive_1", "textview_line", "order_delivery_2", "textview_line",
                                  "order_sign_2"};

// The interface file starts the views on the first step's pictures, so names alone cannot tell a
// status left alone from one read as the first step: this remembers the very pictures the file set.
class RememberingDetail : public OrderDetailViewController {
  public:
    // A subclass has a class name of its own: the screen's interface file is named here.
    void loadView() override {
        // The nib is looked up by this explicit name and instantiated with this object as its
        // owner. If the lookup finds nothing, no view is set here.
        if (auto nib = plat::Nib::nibWithNibName("OrderDetailViewController"))
            setView(nib->instantiate(this, this));
        // If any of the five outlets did not come out of the nib, the snapshot stays all null.
        // keepsThePicturesOfTheFile then answers false for every status.
        if (!receive() || !line1() || !delivery() || !line2() || !sign()) return;
        // The image pointers are taken straight after the nib is instantiated. A later comparison
        // therefore tells whether a view still holds that very object, not merely an image of the
        // same name.
        fromFile = {receive()->image(), line1()->image(), delivery()->image(), line2()->image(),
                    sign()->image()};
    }
    // Compares by pointer identity in the order receive, line1, delivery, line2, sign. A null
    // snapshot entry counts as not kept, so a view is only dereferenced when loadView found every
    // outlet.
    bool keepsThePicturesOfTheFile() const {
        const plat::ImageView* views[] = {receive().get(), line1().get(), delivery().get(), line2().get(),
                                          sign().get()};
        for (std::size_t i = 0; i < fromFile.size(); ++i)
            if (!fromFile[i] || views[i]->image() != fromFile[i]) return false;
        return true;
    }

    // Holds one entry per progress view in the same order as views[] in both helpers. Every entry
    // stays null until loadView has seen all five outlets.
    std::array<std::shared_ptr<plat::Image>, 5> fromFile;
};

// stack_ and harness_ are used below but come from StackOnPinnedDay.
class OrderDetailTest : public StackOnPinnedDay {
  protected:
    // A root controller built with an empty string sits under every pushed detail. Going back
    // therefore leaves exactly one controller, which the first test checks after each case.
    void SetUp() override { present(std::make_shared<ConViewController>(std::string())); }

    // The sender name defaults to "张三". Passing std::nullopt leaves it unset, which the row test
    // uses to check an empty value. The layout call lets the pushed screen load and lay out before
    // the caller inspects it.
    std::shared_ptr<RememberingDetail> push(std::optional<std::string> status,
                                            std::optional<std::string> linkMan = "张三") {
        auto detail = std::make_shared<RememberingDetail>();
        detail->setOrderno("20150305100000000101APP_CUS");
        detail->setLinkMan(std::move(linkMan));
        detail->setTel("13800138000");
        detail->setAddress("广东省 深圳市 南山区 科技南路18号");
        detail->setStatus(std::move(status));
        stack_->pushViewController(detail, true);
        harness_.layout();
        return detail;
    }

    // Turns each view's image into a short name: "none" when there is no image, and otherwise the
    // name with "Bund.bundle/images/" and ".png" cut off. For example,
    // "Bund.bundle/images/blue.png" (27 characters) gives substr(19, 27 - 19 - 4) = "blue". Names
    // that lack either end are kept whole.
    static Pictures pictures(const OrderDetailViewController& detail) {
        Pictures out;
        const plat::ImageView* views[] = {detail.receive().get(), detail.line1().get(),
                                          detail.delivery().get(), detail.line2().get(), detail.sign().get()};
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::string name = views[i]->image() ? views[i]->image()->name() : "none";
            const std::string prefix = "Bund.bundle/images/";
            if (name.starts_with(prefix) && name.ends_with(".png"))
                name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
            out[i] = name;
        }
        return out;
    }
};

// Both "已接单" and the empty string end on the first-step names, yet the views get new image
// objects. "已取消", "已签收" with a trailing space, and no status at all leave the nib's own pictures
// in place.
TEST_F(OrderDetailTest, ProgressPicturesFollowTheStatus) {
    struct Case {
        std::optional<std::string> status;
        Pictures expected;
        bool untouched;  // the views keep the very pictures the interface file set
    } cases[] = {
        {"已接单",
         {"order_receive_1", "textview_line", "order_delivery_2", "textview_line", "order_sign_2"},
         false},
        {"",
         {"order_receive_1", "textview_line", "order_delivery_2", "textview_line", "order_sign_2"},
         false},
        {"配送中", {"order_receive_1", "blue", "order_delivery_1", "textview_line", "order_sign_2"}, false},
        {"已签收", {"order_receive_1", "blue", "order_delivery_1", "blue", "order_sign_1"}, false},
        {"已取消", kFromInterfaceFile, true},
        {"已签收 ", kFromInterfaceFile, true},
        {std::nullopt, kFromInterfaceFile, true},
    };
    // Each case pushes a fresh detail and pops it with the back button. The ASSERT ends the whole
    // loop if no left bar button can be tapped.
    for (const Case& c : cases) {
        auto detail = push(c.status);
        // value_or labels a failure of the status-less case as "(none)".
        EXPECT_EQ(pictures(*detail), c.expected) << c.status.value_or("(none)");
        EXPECT_EQ(detail->keepsThePicturesOfTheFile(), c.untouched) << c.status.value_or("(none)");
        ASSERT_TRUE(harness_.tapLeftBarButton());
        EXPECT_EQ(stack_->viewControllers().size(), 1u);
    }
}

// The sender name is left unset here so that row 1 shows an empty value.
TEST_F(OrderDetailTest, FourRowsOfWhichTheFirstCannotBeSelected) {
    auto detail = push("配送中", std::nullopt);
    EXPECT_EQ(detail->navigationItem().titleView()->displayedText(), "订单详情");
    plat::TableView* table = harness_.findTable("tableView");
    ASSERT_NE(table, nullptr);
    // The ASSERT stops the test before rows past the table's count are asked for.
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    // The header of section 0 is a single space, not an empty string.
    EXPECT_EQ(detail->titleForHeaderInSection(*table, 0), " ");
    const std::pair<const char*, const char*> rows[] = {
        {"订单号:", "20150305100000000101APP_CUS"},
        {"寄件人:", ""},
        {"联系方式:", "13800138000"},
        {"寄件人地址:", "广东省 深圳市 南山区 科技南路18号"},
    };
    // Every row must be a SiteDetailTableViewCell with a black title and a height of 40.
    for (long r = 0; r < 4; ++r) {
        auto cell = std::dynamic_pointer_cast<SiteDetailTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title()->text(), rows[r].first);
        EXPECT_EQ(cell->title()->textColor(), plat::Color::black());
        EXPECT_EQ(cell->value()->text(), rows[r].second);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 40);
    }
    // The sender's name was never given: its row has no value at all.
    EXPECT_EQ(detail->items()[1].count("Value"), 0u);

    // After a tap on row 0 and then row 2, no row stays selected and nothing is pushed: the detail
    // is still on top.
    ASSERT_TRUE(harness_.tapRow(0, 0, "tableView"));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    ASSERT_TRUE(harness_.tapRow(0, 2, "tableView"));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(stack_->topViewController(), detail.get());
}

}  // namespace
