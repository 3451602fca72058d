/*
 * Tests screen transitions in the headless harness by reading the life-cycle calls that each
 * RecordingScreen writes to a shared journal. Present, push, pop, dismiss and a container's child
 * swap must send will- and did-calls in a fixed order. Several tests drop their own pointers and
 * use weak pointers to check that closed screens are freed only on the next run-loop turn, driven
 * by harness.advance(0). Other tests check when didLeaveScreenStack fires, that a second
 * presentation over an open one is refused, and the text form of the screen stack.
 */
#include <gtest/gtest.h>

#include "platform/headless/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "tests/ui/Journal.h"

using plat::NavigationController;
using plat::ViewController;
using plat::headless::Harness;
using uitest_support::Journal;
using uitest_support::makeJournal;
using uitest_support::RecordingScreen;
using Lines = std::vector<std::string>;

namespace {

// A container that shows one child's view inside its own, like the app's tab root.
class Container : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
    // Swaps the shown child through transitionFromChild, which sends the appearance calls around
    // the block. The old child is read before current_ changes, and a null old child, on the first
    // show, skips the removal.
    void show(const std::shared_ptr<ViewController>& child) {
        ViewController* old = current_.get();
        transitionFromChild(old, child.get(), false, [&] {
            if (old) old->view()->removeFromSuperview();
            view()->addSubview(child->view());
            current_ = child;
        });
    }
    // Shows the first child once the container's own view exists; current_ is set after that, so
    // the remaining children are only added, not shown.
    void viewDidLoad() override {
        RecordingScreen::viewDidLoad();
        for (auto& child : childViewControllers())
            if (!current_) show(child);
    }

  private:
    std::shared_ptr<ViewController> current_;
};

struct TransitionsTest : ::testing::Test {
    Harness harness;
    Journal journal = makeJournal();
    std::shared_ptr<RecordingScreen> screen(const std::string& name) {
        return std::make_shared<RecordingScreen>(name, journal);
    }
    // Returns the journal and clears it, so each check sees only the calls made since the previous
    // take.
    Lines take() {
        Lines lines = *journal;
        journal->clear();
        return lines;
    }
};

TEST_F(TransitionsTest, PresentPushAndDismissFromAPushedScreenSendAppearanceCallsInOrder) {
    auto root = screen("R");
    harness.show(root);
    EXPECT_EQ(take(), (Lines{"R load", "R willAppear", "R didAppear"}));

    auto a = screen("A");
    auto nav = std::make_shared<NavigationController>(a);
    root->presentViewController(nav, true);
    // The new screen loads before any appearance call; then will-calls go to the covered screen
    // and the new one, followed by the did-calls in the same order.
    EXPECT_EQ(take(), (Lines{"A load", "R willDisappear", "A willAppear", "R didDisappear", "A didAppear"}));
    EXPECT_EQ(a->navigationController(), nav.get());
    EXPECT_EQ(a->presentingViewController(), root.get());
    // Inside a presented stack, the content starts below the 20-point strip and the 44-point bar:
    // y 64, height 568 - 64 = 504.
    EXPECT_EQ(a->view()->frame(), plat::Rect(0, 64, 320, 504));

    auto b = screen("B");
    a->navigationController()->pushViewController(b, true);
    EXPECT_EQ(take(), (Lines{"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));

    std::weak_ptr<ViewController> weakA = a, weakB = b;
    // With the test's own pointers to A and the stack dropped, dismissing from B, a pushed screen,
    // closes the whole presented stack and runs the completion before returning.
    a.reset();
    nav.reset();
    bool completed = false;
    b->dismissViewControllerAnimated(true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(take(), (Lines{"B willDisappear", "R willAppear", "B didDisappear", "R didAppear"}));
    EXPECT_EQ(harness.screenClasses(), (std::vector<Lines>{{"RecordingScreen"}}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // The closed screens go on the next turn of the run loop, not while their own code runs.
    b.reset();
    // B outlives the test's last pointer to it; it is freed only after advance(0) turns the run
    // loop once.
    EXPECT_FALSE(weakB.expired());
    harness.advance(0);
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
}

TEST_F(TransitionsTest, PopRevealsThePreviousScreenAndPoppingTheRootDoesNothing) {
    auto root = screen("R");
    harness.show(root);
    auto a = screen("A");
    auto nav = std::make_shared<NavigationController>(a);
    root->presentViewController(nav, false);
    nav->pushViewController(screen("B"), true);
    take();

    // Popping returns B and clears its navigationController; popping again at the root returns
    // null, sends no calls and leaves A as the only screen.
    auto popped = nav->popViewControllerAnimated(true);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(take(), (Lines{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
    EXPECT_EQ(popped->navigationController(), nullptr);

    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), a.get());
}

TEST_F(TransitionsTest, AScreenPoppedAMomentBeforeStillDismissesItsStack) {
    auto root = screen("R");
    harness.show(root);
    auto a = screen("A");
    root->presentViewController(std::make_shared<NavigationController>(a), true);
    auto b = screen("B");
    a->navigationController()->pushViewController(b, true);
    take();

    // A back button that pops itself and then closes the presentation that held it.
    b->navigationController()->popViewControllerAnimated(true);
    // B is already popped, yet a dismiss from it still closes A's stack: the second group of calls
    // moves from A to R.
    b->dismissViewControllerAnimated(true);
    EXPECT_EQ(take(), (Lines{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear",
                             "A willDisappear", "R willAppear", "A didDisappear", "R didAppear"}));
    EXPECT_EQ(harness.screenClasses().size(), 1u);
}

TEST_F(TransitionsTest, DismissingFromTheBottomClosesEveryPresentedLevelAbove) {
    auto root = screen("R");
    harness.show(root);
    auto a = screen("A");
    root->presentViewController(std::make_shared<NavigationController>(a), true);
    auto reader = screen("Reader");
    a->presentModalViewController(reader, true);
    EXPECT_EQ(harness.screenClasses(),
              (std::vector<Lines>{{"RecordingScreen"}, {"RecordingScreen"}, {"RecordingScreen"}}));
    take();

    // A dismiss from the root closes both presented levels above it at once.
    root->dismissViewControllerAnimated(true);
    // Only the top screen was on show, so only it hears that it goes.
    EXPECT_EQ(take(), (Lines{"Reader willDisappear", "R willAppear", "Reader didDisappear", "R didAppear"}));
    EXPECT_EQ(harness.screenClasses().size(), 1u);
}

TEST_F(TransitionsTest, PresentingAgainRightAfterADismissWorksButNotOverAnOpenPresentation) {
    auto root = screen("R");
    harness.show(root);
    auto reader = screen("Reader");
    root->presentModalViewController(reader, true);

    // A second presentation while one is open is logged and ignored, so reader stays presented.
    root->presentViewController(screen("Ignored"), true);
    EXPECT_TRUE(harness.logContains("is already presenting"));
    EXPECT_EQ(root->presentedViewController(), reader.get());

    // Dismissing and then presenting in the same turn works: the new stack appears at once and
    // becomes the top content screen.
    reader->dismissModalViewControllerAnimated(true);
    auto trace = screen("Trace");
    root->presentViewController(std::make_shared<NavigationController>(trace), true);
    EXPECT_TRUE(trace->isAppeared());
    EXPECT_EQ(harness.topContentScreen(), trace.get());
}

TEST_F(TransitionsTest, AContainerForwardsAppearanceToItsShownChild) {
    auto tabs = std::make_shared<Container>("Tabs", journal);
    auto home = screen("Home");
    auto me = screen("Me");
    tabs->addChildViewController(home);
    tabs->addChildViewController(me);
    harness.show(tabs);
    // The container loads before its child; each appearance call goes to the container first, then
    // to the shown child.
    EXPECT_EQ(take(), (Lines{"Tabs load", "Home load", "Tabs willAppear", "Home willAppear", "Tabs didAppear",
                             "Home didAppear"}));

    // The shown child presents a stack; closing it brings the child its appear calls again.
    auto login = screen("Login");
    home->presentViewController(std::make_shared<NavigationController>(login), true);
    // A presentation made from the shown child is recorded as presented by the container.
    EXPECT_EQ(login->presentingViewController(), tabs.get());
    take();
    login->dismissViewControllerAnimated(true);
    EXPECT_EQ(take(), (Lines{"Login willDisappear", "Tabs willAppear", "Home willAppear",
                             "Login didDisappear", "Tabs didAppear", "Home didAppear"}));

    // Swapping children: the new one loads first, then the calls go around the swap.
    tabs->show(me);
    EXPECT_EQ(take(),
              (Lines{"Me load", "Home willDisappear", "Me willAppear", "Home didDisappear", "Me didAppear"}));
    EXPECT_TRUE(me->isAppeared());
    EXPECT_FALSE(home->isAppeared());
}

// A pushed screen whose back button pops it and then closes its stack; only the stack holds it.
class BackScreen : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
    // The action pops B and then closes the stack. The note at the end still runs on B, which
    // stays alive because closed screens are freed only on the next run-loop turn.
    void viewDidLoad() override {
        RecordingScreen::viewDidLoad();
        auto back = std::make_shared<plat::Button>(plat::Rect(5, 5, 20, 20));
        back->addTarget(
            this, "back",
            [this](plat::Control&) {
                navigationController()->popViewControllerAnimated(true);
                dismissViewControllerAnimated(true);
                note("back done");
            },
            plat::ControlEvent::TouchUpInside);
        view()->addSubview(back);
    }
};

TEST_F(TransitionsTest, ABackButtonMayReleaseItsOwnScreenWhileItsActionRuns) {
    auto root = screen("R");
    harness.show(root);
    auto a = screen("A");
    root->presentViewController(std::make_shared<NavigationController>(a), true);
    std::weak_ptr<ViewController> weakB;
    {
        // The scope ends before the tap, so only the navigation stack holds B.
        auto b = std::make_shared<BackScreen>("B", journal);
        weakB = b;
        a->navigationController()->pushViewController(b, true);
    }
    take();
    ASSERT_TRUE(harness.tapAction("back"));
    // "back done" is the last line, so the whole action ran, and the root is back on top.
    EXPECT_EQ(take().back(), "B back done");
    EXPECT_EQ(harness.topScreen(), root.get());
    // Advancing the loop once frees B.
    harness.advance(0);
    EXPECT_TRUE(weakB.expired());
}

// A screen that notes when it is taken off the screen stack.
class LeavingScreen : public RecordingScreen {
  public:
    using RecordingScreen::RecordingScreen;
    void didLeaveScreenStack() override { note("left"); }
};

TEST_F(TransitionsTest, ScreensHearThatTheyLeftTheStackWhenPoppedOrClosedNotWhenCovered) {
    auto root = screen("R");
    harness.show(root);
    auto a = std::make_shared<LeavingScreen>("A", journal);
    auto nav = std::make_shared<NavigationController>(a);
    root->presentViewController(nav, false);
    auto b = std::make_shared<LeavingScreen>("B", journal);
    nav->pushViewController(b, false);
    // Keeps only the "left" lines from the journal, clearing it as take does.
    auto lefts = [this] {
        Lines out;
        for (const auto& line : take())
            if (line.ends_with(" left")) out.push_back(line);
        return out;
    };
    // Covered by a pushed screen or a presented one: still on the stack.
    nav->pushViewController(std::make_shared<LeavingScreen>("C", journal), false);
    b->presentModalViewController(std::make_shared<LeavingScreen>("Modal", journal), false);
    // Being covered by a push or a presentation sends no "left" call.
    EXPECT_EQ(lefts(), Lines{});
    b->dismissViewControllerAnimated(false);
    // Dismissing the modal tells only the modal that it left.
    EXPECT_EQ(lefts(), Lines{"Modal left"});

    nav->popViewControllerAnimated(false);
    EXPECT_EQ(lefts(), Lines{"C left"});
    // Closing the stack: every screen still in it, while something else still holds them.
    b->dismissViewControllerAnimated(false);
    // Closing the stack tells A and B, bottom first; the run-loop turn that frees them adds no
    // further "left" lines.
    EXPECT_EQ(lefts(), (Lines{"A left", "B left"}));
    harness.advance(0);
    EXPECT_EQ(lefts(), Lines{});
}

TEST_F(TransitionsTest, ScreenStackListsTheRootAndEachPresentedStack) {
    auto root = screen("R");
    harness.show(root);
    auto a = screen("首页");
    root->presentViewController(std::make_shared<NavigationController>(a), false);
    a->navigationController()->pushViewController(screen("详情"), false);
    // One line for the root and one per presented level; a navigation stack lists its screens from
    // bottom to top, joined by " > ".
    EXPECT_EQ(harness.screenStack(),
              "root: RecordingScreen \"R\"\n"
              "presented: NavigationController [RecordingScreen \"首页\" > RecordingScreen \"详情\"]\n");
}

}  // namespace
