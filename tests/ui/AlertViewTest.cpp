/*
 * Checks alert views through the headless harness, using a delegate that records each callback as
 * "<message> <call> <index>". The harness lists the open alerts, taps buttons by title or index,
 * runs timers when told to advance, and keeps a record of every alert shown. The tests cover
 * alerts closed by a tap, by a timer and from inside a delegate callback. The last test sends
 * requests to the alert sink both before and after AlertView installs itself as the presenter.
 */
#include <gtest/gtest.h>

#include "platform/foundation/AlertSink.h"
#include "platform/foundation/RunLoop.h"
#include "platform/headless/Harness.h"
#include "platform/ui/AlertView.h"

using plat::AlertView;
using plat::headless::AlertRecord;
using plat::headless::Harness;
using Lines = std::vector<std::string>;

namespace {

// Writes one line per callback so a test can compare the exact order; onDidDismiss, when set, runs
// only after the didDismiss line is written, so a test can act while an alert closes.
struct Recorder : plat::AlertViewDelegate {
    Lines lines;
    std::function<void(AlertView&, long)> onDidDismiss;
    void clickedButtonAtIndex(AlertView& a, long i) override {
        lines.push_back(a.message() + " clicked " + std::to_string(i));
    }
    void willDismissWithButtonIndex(AlertView& a, long i) override {
        lines.push_back(a.message() + " willDismiss " + std::to_string(i));
    }
    void didDismissWithButtonIndex(AlertView& a, long i) override {
        lines.push_back(a.message() + " didDismiss " + std::to_string(i));
        if (onDidDismiss) onDidDismiss(a, i);
    }
};

// The cancel title takes index 0 and extra titles follow from 1, so tapping the second alert's
// extra button reports 1 in the clicked, willDismiss and didDismiss calls.
TEST(AlertView, AlertsStackNewestOnTopAndATapGoesToTheTopOne) {
    Harness harness;
    Recorder recorder;
    auto first = std::make_shared<AlertView>("", "暂无数据!", &recorder, "OK");
    auto second =
        std::make_shared<AlertView>("", "新版本1.1 已发布！", &recorder, "知道了", Lines{"前往更新"});
    second->setTag(20);
    first->show();
    second->show();
    first.reset();  // a shown alert needs no other owner
    EXPECT_EQ(harness.openAlerts().size(), 2u);
    EXPECT_EQ(harness.topAlert(), second.get());

    ASSERT_TRUE(harness.tapAlertButton("前往更新"));
    EXPECT_EQ(recorder.lines, (Lines{"新版本1.1 已发布！ clicked 1", "新版本1.1 已发布！ willDismiss 1",
                                     "新版本1.1 已发布！ didDismiss 1"}));
    // With the second alert gone, the first is on top again, and index 0 closes it.
    ASSERT_TRUE(harness.tapAlertButton(0));
    EXPECT_TRUE(harness.openAlerts().empty());
    EXPECT_FALSE(harness.tapAlertButton(0));

    // Records keep the order in which the alerts were shown, with the tag set on the second alert
    // and the index each alert closed with.
    EXPECT_EQ(harness.alerts(),
              (std::vector<AlertRecord>{{"", "暂无数据!", {"OK"}, 0, false, 0},
                                        {"", "新版本1.1 已发布！", {"知道了", "前往更新"}, 20, false, 1}}));
}

TEST(AlertView, ASelfClosingAlertIsDismissedFromCodeByItsTimer) {
    Harness harness;
    Recorder recorder;
    // An empty cancel title gives an alert with no buttons, so the cancel index reads -1.
    auto alert = std::make_shared<AlertView>("", "您还未登录系统，请登录...", &recorder, "");
    EXPECT_EQ(alert->numberOfButtons(), 0);
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    // A one-shot timer carries the alert as its user info and casts it back when it fires; closing
    // from code sends no clicked call.
    plat::Timer::scheduled(
        1.0, false,
        [](plat::Timer& t) {
            std::static_pointer_cast<AlertView>(t.userInfo())->dismissWithClickedButtonIndex(0, false);
        },
        alert);
    alert->show();
    std::weak_ptr<AlertView> weak = alert;
    alert.reset();

    // At 0.9 s the timer has not fired yet; 0.1 s more reaches the 1.0 s mark and closes the
    // alert.
    harness.advance(0.9);
    EXPECT_EQ(harness.openAlerts().size(), 1u);
    harness.advance(0.1);
    EXPECT_TRUE(harness.openAlerts().empty());
    // No clicked call: nobody tapped.
    EXPECT_EQ(recorder.lines,
              (Lines{"您还未登录系统，请登录... willDismiss 0", "您还未登录系统，请登录... didDismiss 0"}));
    EXPECT_EQ(harness.alerts().front().dismissedWith, 0);
}

TEST(AlertView, ADelegateMayShowTheNextAlertWhileTheFirstCloses) {
    Harness harness;
    Recorder recorder;
    // The delegate shows a delegateless alert from inside didDismiss; after the tap, only that new
    // alert remains open.
    recorder.onDidDismiss = [](AlertView&, long) {
        std::make_shared<AlertView>("", "second", nullptr, "OK")->show();
    };
    std::make_shared<AlertView>("", "first", &recorder, "OK")->show();
    ASSERT_TRUE(harness.tapAlertButton(0));
    ASSERT_EQ(harness.openAlerts().size(), 1u);
    EXPECT_EQ(harness.openAlerts().front().message, "second");
}

TEST(AlertView, RequestsFromLowerLayersBecomeRealAlertsOnceThePresenterIsInstalled) {
    Harness harness;
    // With no presenter, a sink request opens no alert.
    plat::AlertSink::setPresenter(nullptr);
    plat::AlertSink::show({"温馨提示", "网络连接失败,请查看网络是否连接正常！", "OK"});
    EXPECT_TRUE(harness.openAlerts().empty());

    // Installing the presenter shows the earlier request first, then the new one, and clears the
    // sink's recorded list.
    AlertView::installAsAlertPresenter();
    plat::AlertSink::show({"温馨提示", "again", "OK"});
    auto open = harness.openAlerts();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].message, "网络连接失败,请查看网络是否连接正常！");
    EXPECT_EQ(open[0].buttons, Lines{"OK"});
    EXPECT_EQ(open[1].message, "again");
    EXPECT_TRUE(plat::AlertSink::recorded().empty());
}

}  // namespace
