/*
 * openUrl hands each non-empty URL to the recorder hook exactly as given, including shell
 * metacharacters, and reports true. An empty URL returns false and reaches no hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/UrlOpener.h"
#include "tests/support/ScopedHooks.h"

namespace plat {
namespace {

TEST(UrlOpenerTest, HandsEachUrlOverWholeAndUnchanged) {
    std::vector<std::string> opened;
    testsupport::ScopedUrlRecorder recorder([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(openUrl("tel:4008001234"));
    EXPECT_TRUE(openUrl("http://127.0.0.1:8091/app/id900100200?a=1&mt=8"));
    // Quotes, semicolons and # pass through untouched.
    EXPECT_TRUE(openUrl("http://host/x'; rm -rf ~ #"));
    EXPECT_FALSE(openUrl(""));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"tel:4008001234", "http://127.0.0.1:8091/app/id900100200?a=1&mt=8",
                                        "http://host/x'; rm -rf ~ #"}));
}

}  // namespace
}  // namespace plat
