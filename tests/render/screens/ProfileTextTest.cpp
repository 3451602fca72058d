// A customer's own long values on the profile screens, drawn at every phone width as the window draws
// them: the change menu's read-only fields show the name and the e-mail address whole or ending in "…",
// never a character cut at a field's side, and the profile list breaks the e-mail address over lines
// without adding a character to it.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>

#include "account/MaterialViewController.h"
#include "account/MyDetailViewController.h"
#include "platform/headless/Harness.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "shell/ConViewController.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"

namespace {

using plat::headless::Harness;

const std::string kName = "欧阳娜娜·阿卜杜热合曼";
const std::string kEmail = "zhangsan.wangxiaoming2015@shenzhen-nanshan-example.com.cn";
const plat::Size kScreens[] = {{320, 568}, {375, 667}, {414, 736}};

class ProfileTextTest : public ::testing::Test {
  protected:
    void SetUp() override { plat::TextMetrics::installAsFontMeasurer(); }
    void TearDown() override { plat::Font::setMeasurer({}); }

    // The screen on a new stack over a tab screen, laid out and drawn at 2x.
    static void present(Harness& harness, std::shared_ptr<plat::ViewController> screen) {
        harness.show(std::make_shared<ConViewController>(std::string()));
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({std::move(screen)});
        harness.topScreen()->presentViewController(stack, false);
        harness.layout();
    }

    static Harness::Options options(plat::Size screen) {
        Harness::Options o;
        o.screen = screen;
        o.resources = QELK_BIN_DIR;
        return o;
    }

    static void logIn() {
        LoginState::update("customer", "13800138000");
        LoginState::update("userName", kName);
        LoginState::update("mobile", "13800138000");
        LoginState::update("email", kEmail);
    }
};

TEST_F(ProfileTextTest, TheChangeMenusFieldsShowTheValuesWholeOrEndingInAnEllipsis) {
    for (const plat::Size screen : kScreens) {
        SCOPED_TRACE(screen.width);
        Harness harness(options(screen));
        logIn();
        present(harness, std::make_shared<MaterialViewController>());
        plat::Renderer renderer;
        const plat::PixelBuffer frame = renderer.renderWindow(*harness.window(), 2);

        for (const char* outlet : {"name", "email"}) {
            auto* field = harness.findOutletAs<plat::TextField>(outlet);
            ASSERT_NE(field, nullptr) << outlet;
            ASSERT_FALSE(field->isEditing());
            const std::string& value = field->text();
            ASSERT_EQ(value, outlet == std::string("name") ? kName : kEmail);
            const plat::Label::TextFit fit = field->textFit();
            const plat::Rect box = field->convertRectToView(field->textRect(), nullptr);
            const bool whole = plat::TextMetrics::of(value, fit.font).size.width <= box.width();
            EXPECT_TRUE(whole || fit.lineBreakMode == plat::LineBreakMode::TruncateTail) << value;
            EXPECT_GE(fit.font.pointSize(), plat::TextField::kMinimumFontSize) << value;
            // The name fits the narrowest field in a smaller font; the address ends in "…".
            EXPECT_EQ(whole, value == kName) << value;
            // As drawn: no ink of a cut character at the text box's right side.
            bool inkAtTheSide = false;
            for (int y = static_cast<int>(box.minY() * 2) + 8; y < static_cast<int>(box.maxY() * 2) - 8;
                 ++y) {
                const plat::Rgba c = frame.pixel(static_cast<int>(box.maxX() * 2) - 1, y);
                inkAtTheSide |= std::max({c.r, c.g, c.b}) < 150;
            }
            EXPECT_FALSE(inkAtTheSide) << value;
        }
    }
}

TEST_F(ProfileTextTest, TheProfileListDrawsTheEmailWithNoCharacterAdded) {
    for (const plat::Size screen : kScreens) {
        SCOPED_TRACE(screen.width);
        Harness harness(options(screen));
        logIn();
        present(harness, std::make_shared<MyDetailViewController>());
        plat::Renderer renderer;
        renderer.renderWindow(*harness.window(), 2);
        const plat::FrameStats& drawn = renderer.lastFrame();
        ASSERT_NE(std::find(drawn.drawnTexts.begin(), drawn.drawnTexts.end(), kEmail),
                  drawn.drawnTexts.end());
        // Every text of the screen is shown whole, so the glyphs drawn are exactly those of the texts set
        // on one line each: a hyphen added at a break would be one more.
        const int glyphs = std::accumulate(
            drawn.drawnTexts.begin(), drawn.drawnTexts.end(), 0, [](int sum, const std::string& t) {
                return sum + plat::TextMetrics::of(t, plat::Font::systemFontOfSize(13)).glyphs;
            });
        EXPECT_EQ(drawn.glyphs, glyphs);
    }
}

}  // namespace
