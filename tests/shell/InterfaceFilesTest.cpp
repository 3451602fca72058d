// Every screen and row class of the app against its interface file: whatever outlets the class binds,
// its file fills, each with a view of the right class. The screens' code relies on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Nib.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

TEST(InterfaceFilesTest, EveryClassThatBindsOutletsGetsThemAllFromItsFile) {
    plat::headless::Harness harness(shelltest::harnessOptions());
    std::vector<std::string> checked;
    for (const std::string& name : plat::ClassRegistry::names()) {
        std::shared_ptr<plat::Object> object = plat::ClassRegistry::create(name);
        auto* owner = dynamic_cast<plat::NibOwner*>(object.get());
        if (owner == nullptr || owner->outletNames().empty()) continue;
        SCOPED_TRACE(name);
        checked.push_back(name);
        std::shared_ptr<plat::Nib> nib = plat::Nib::nibWithNibName(name);
        if (nib == nullptr) {
            ADD_FAILURE() << "no interface file";
            continue;
        }
        // A table row is its file's root and owns its own outlets; a screen or a grid cell is the owner
        // of its file.
        const bool isRow = dynamic_cast<plat::TableViewCell*>(object.get()) != nullptr;
        std::shared_ptr<plat::View> root =
            isRow ? nib->instantiate(nullptr) : nib->instantiate(owner, object.get());
        // The loader refuses a file that leaves an outlet empty, and logs which.
        if (root == nullptr) {
            ADD_FAILURE() << "the file was refused";
            continue;
        }
        auto* filled = isRow ? dynamic_cast<plat::NibOwner*>(root.get()) : owner;
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->emptyOutlets(), std::vector<std::string>{});
    }
    // The screens and rows that bind outlets are many; an empty walk would prove nothing.
    EXPECT_GT(checked.size(), 20u);
    // Nor does any file say anything else it would not do (an unknown action, an outlet of no class).
    for (const std::string& line : harness.logLines()) ADD_FAILURE() << line;
}

}  // namespace
