/*
 * Tests the loading of JSON interface files, which are looked up by name in a directory that each
 * test sets. Outlets named in a file fill the owner's bound pointers, attributes set control
 * properties, and actions connect by selector name to the owner's bound actions. Table cells come
 * from their own file and are reused. The fixture points the loader at tests/ui/nibs and registers
 * the cell class before each test, then clears the directory afterwards. Broken files are logged
 * and give nothing, while screens and rows whose file is missing or refused throw an error naming
 * the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/headless/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tests/ui/Journal.h"

using plat::Color;
using plat::ControlState;
using plat::headless::Harness;
using Lines = std::vector<std::string>;

namespace {

// The cell class registered as "SampleCell": its three outlets are bound in the constructor so a
// cell file can fill them, and awoken counts awakeFromNib calls.
class SampleCell : public plat::TableViewCell {
  public:
    // Binding happens in the constructor because the loader fills and checks outlets as soon as it
    // builds the cell.
    SampleCell() {
        bindOutlet("pic", pic);
        bindOutlet("name", name);
        bindOutlet("time", time);
    }
    void awakeFromNib() override { ++awoken; }
    std::shared_ptr<plat::ImageView> pic;
    std::shared_ptr<plat::Label> name;
    std::shared_ptr<plat::Label> time;
    int awoken = 0;
};

// The owner of SampleFormScreen.json: found by its class name. It leaves out "forgetClick:".
class SampleFormScreen : public uitest_support::RecordingScreen,
                         public plat::TextFieldDelegate,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate {
  public:
    // NamedAfterClass makes the view come from SampleFormScreen.json; every outlet and action is
    // bound here, before the view is ever requested.
    explicit SampleFormScreen(uitest_support::Journal journal)
        : RecordingScreen("Form", std::move(journal), NamedAfterClass{}) {
        bindOutlet("nameEdit", nameEdit);
        bindOutlet("passEdit", passEdit);
        bindOutlet("loginButton", loginButton);
        bindOutlet("hint", hint);
        bindOutlet("switchFlag", switchFlag);
        bindOutlet("tableView", tableView);
        // The sender comparison shows that the loader passes the connected button itself as the
        // action's sender.
        bindAction("lgIn:", [this](plat::Control& sender) {
            note(std::string("lgIn: from ") + (&sender == loginButton.get() ? "loginButton" : "?"));
        });
        bindAction("doBegin:", [this](plat::Control&) { note("doBegin:"); });
        bindAction("switchArea:", [this](plat::Control&) {
            // The switch is read after the tap has toggled it, so a tap on a switch that starts on
            // logs "off".
            note(std::string("switchArea: ") + (switchFlag->isOn() ? "on" : "off"));
        });
    }
    void textFieldDidBeginEditing(plat::TextField& f) override { note("didBegin " + f.outletName()); }
    // Every section reports two rows.
    long numberOfRowsInSection(plat::TableView&, long) override { return 2; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& t,
                                                               const plat::IndexPath& ip) override {
        // The cell file is registered on every call before dequeuing; if the cast to SampleCell
        // fails, the table gets a null cell.
        t.registerNib("SampleCell", "SampleCell");
        auto cell = std::dynamic_pointer_cast<SampleCell>(t.dequeueReusableCellWithIdentifier("SampleCell"));
        if (!cell) return nullptr;
        cell->name->setText("单号:" + std::to_string(ip.row));
        return cell;
    }

    std::shared_ptr<plat::TextField> nameEdit, passEdit;
    std::shared_ptr<plat::Button> loginButton;
    std::shared_ptr<plat::Label> hint;
    std::shared_ptr<plat::Switch> switchFlag;
    std::shared_ptr<plat::TableView> tableView;
};

// Each test gets its own harness and journal; the directory and registration set in SetUp apply to
// every test of the fixture.
struct NibLoaderTest : ::testing::Test {
    Harness harness;
    uitest_support::Journal journal = uitest_support::makeJournal();
    void SetUp() override {
        // Screen and cell files are read from tests/ui/nibs under the source tree.
        plat::Nib::setDirectory(QELK_SOURCE_DIR "/tests/ui/nibs");
        plat::ClassRegistry::add<SampleCell>("SampleCell");
    }
    // Clearing the directory keeps later tests from finding these files.
    void TearDown() override { plat::Nib::setDirectory({}); }
};

TEST_F(NibLoaderTest, AScreenFileBindsOutletsSetsAttributesAndConnectsTheOwner) {
    auto screen = std::make_shared<SampleFormScreen>(journal);
    // Showing the screen loads its file, after which all six outlets must be set.
    harness.show(screen);
    ASSERT_TRUE(screen->nameEdit && screen->passEdit && screen->loginButton && screen->hint &&
                screen->switchFlag && screen->tableView);
    EXPECT_EQ(screen->nibName(), "SampleFormScreen");
    // Color::white(0.9) is a grey level, which the file sets as the root view's background.
    EXPECT_EQ(screen->view()->backgroundColor(), Color::white(0.9));

    auto& name = *screen->nameEdit;
    EXPECT_EQ(name.outletName(), "nameEdit");
    EXPECT_EQ(name.tag(), 1);
    EXPECT_EQ(name.placeholder(), "手机号码");
    EXPECT_EQ(name.placeholderColor(), Color::white());
    EXPECT_EQ(name.keyboardType(), plat::KeyboardType::PhonePad);
    EXPECT_EQ(name.font(), plat::Font::systemFontOfSize(15));
    EXPECT_EQ(name.delegate(), screen.get());
    EXPECT_TRUE(screen->passEdit->isSecureTextEntry());
    EXPECT_EQ(screen->passEdit->returnKeyType(), plat::ReturnKeyType::Done);

    auto& button = *screen->loginButton;
    EXPECT_EQ(button.titleForState(ControlState::Normal), "登录");
    EXPECT_EQ(button.titleForState(ControlState::Highlighted), "登录中");
    EXPECT_EQ(button.titleColorForState(ControlState::Highlighted), Color::white(0.7));
    EXPECT_EQ(button.titleForState(ControlState::Disabled), "登录");  // falls back to normal
    // Image names keep the bundle path as given in the file.
    EXPECT_EQ(button.currentBackgroundImage()->name(), "Bund.bundle/images/login_bt.png");
    EXPECT_EQ(button.titleLabel().font(), plat::Font::boldSystemFontOfSize(17));
    EXPECT_EQ(button.contentEdgeInsets(), (plat::EdgeInsets{0, 5, 0, 0}));

    EXPECT_EQ(screen->hint->textColor(), Color::rgb255(59, 142, 0));
    EXPECT_EQ(screen->hint->textAlignment(), plat::TextAlignment::Center);
    EXPECT_EQ(screen->hint->numberOfLines(), 2);
    EXPECT_TRUE(screen->switchFlag->isOn());
    EXPECT_EQ(screen->tableView->style(), plat::TableViewStyle::Grouped);
    EXPECT_EQ(screen->tableView->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(screen->tableView->dataSource(), screen.get());

    // The selector that the owner does not offer is reported and does nothing.
    EXPECT_TRUE(harness.logContains("SampleFormScreen.json: the owner has no action \"forgetClick:\""));
}

TEST_F(NibLoaderTest, ActionsAreWiredBySelectorAndTestsFindControlsByOutletActionOrText) {
    auto screen = std::make_shared<SampleFormScreen>(journal);
    harness.show(screen);
    // The journal is cleared so that only lines written by the taps below remain.
    journal->clear();

    // The tap by text succeeds but writes no line. Typing into nameEdit calls the delegate's
    // didBegin before the doBegin: action, and leaves that field as first responder.
    EXPECT_TRUE(harness.tapAction("lgIn:"));
    EXPECT_TRUE(harness.tapText("忘记密码?"));
    EXPECT_TRUE(harness.tapOutlet("switchFlag"));
    EXPECT_TRUE(harness.typeInto("nameEdit", "138"));
    EXPECT_EQ(*journal, (Lines{"Form lgIn: from loginButton", "Form switchArea: off",
                               "Form didBegin nameEdit", "Form doBegin:"}));
    EXPECT_EQ(screen->nameEdit->text(), "138");
    EXPECT_EQ(harness.firstResponder(), screen->nameEdit.get());
    EXPECT_FALSE(harness.tapOutlet("noSuchOutlet"));

    // A disabled control takes no tap.
    screen->loginButton->setEnabled(false);
    // tapAction returns false when the control wired to that action is disabled.
    EXPECT_FALSE(harness.tapAction("lgIn:"));
}

TEST_F(NibLoaderTest, ACellFileBindsItsOutletsToTheCellAndCellsAreReused) {
    auto screen = std::make_shared<SampleFormScreen>(journal);
    harness.show(screen);
    auto& table = *screen->tableView;
    // {0, 1} means section 0, row 1, as the text built from ip.row shows.
    auto cell = std::dynamic_pointer_cast<SampleCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "SampleCell");
    EXPECT_EQ(cell->name->text(), "单号:1");
    // A label from the cell file is placed in the cell's content view, not directly in the cell.
    EXPECT_EQ(cell->name->superview(), &cell->contentView());
    EXPECT_EQ(cell->time->font(), plat::Font::systemFontOfSize(12));
    EXPECT_EQ(cell->awoken, 1);

    // Selected, the cell shows the highlighted looks of its labels and images.
    table.selectRowAtIndexPath({0, 1}, false);
    EXPECT_EQ(cell->name->currentTextColor(), Color::white());
    EXPECT_EQ(cell->pic->currentImage()->name(), "Bund.bundle/images/bill_mark_pressed.png");
    table.deselectRowAtIndexPath({0, 1}, false);
    EXPECT_EQ(cell->pic->currentImage()->name(), "Bund.bundle/images/bill_mark.png");

    auto first = table.cellForRowAtIndexPath({0, 0});
    // After a reload and a layout pass, the same rows return the same cell objects, and awoken
    // stays at 1, so reuse does not read the file again.
    table.reloadData();
    harness.layout();
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), first);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1}), cell);
    EXPECT_EQ(cell->awoken, 1);
}

TEST_F(NibLoaderTest, BrokenFilesAreReportedAndGiveNothing) {
    // The broken files are written to a fresh temporary folder, so the checked-in files are not
    // touched.
    auto dir = harness.tempDir() / "nibs";
    std::filesystem::create_directories(dir);
    plat::Nib::setDirectory(dir);
    struct Case {
        const char* file;
        const char* text;
        const char* logged;
    } cases[] = {
        {"NotJson", "{root", "NotJson.json: not an interface file"},
        {"NoRoot", "{\"view\": {}}", "NoRoot.json: not an interface file"},
        {"UnknownClass", "{\"root\": {\"subviews\": [{\"class\": \"Gizmo\"}]}}",
         "UnknownClass.json: unknown view class \"Gizmo\""},
    };
    // Each broken file gives either no nib or a nib whose instantiate returns null; in both cases
    // the log names the file and the reason.
    for (auto& c : cases) {
        std::ofstream(dir / (std::string(c.file) + ".json")) << c.text;
        auto nib = plat::Nib::nibWithNibName(c.file);
        if (nib) {
            EXPECT_EQ(nib->instantiate(nullptr), nullptr) << c.file;
        }
        EXPECT_TRUE(harness.logContains(c.logged)) << c.file;
    }
    // A name with no file behind it gives no nib at all.
    EXPECT_EQ(plat::Nib::nibWithNibName("Missing"), nullptr);

    // A file that leaves an outlet of its owner empty, or offers it a view of the wrong class, is
    // refused, and the owner keeps none of its views.
    struct OutletCase {
        const char* file;
        const char* text;
        const char* logged;
    } outletCases[] = {
        {"WrongOutlet",
         R"({"root": {"subviews": [{"class": "TextField", "outlet": "nameEdit"},
                                   {"class": "Label", "outlet": "passEdit"}]}})",
         "WrongOutlet.json: outlet \"passEdit\" does not take a Label"},
        {"MissingOutlet", R"({"root": {"subviews": [{"class": "TextField", "outlet": "nameEdit"}]}})",
         "MissingOutlet.json: outlet \"hint\" is not connected"},
    };
    // The first outlet in each file binds cleanly, yet after the refusal the owner's nameEdit is
    // null, so nothing stays half-bound.
    for (auto& c : outletCases) {
        std::ofstream(dir / (std::string(c.file) + ".json")) << c.text;
        SampleFormScreen owner(journal);
        EXPECT_EQ(plat::Nib::nibWithNibName(c.file)->instantiate(&owner), nullptr) << c.file;
        EXPECT_EQ(owner.nameEdit, nullptr) << c.file;
        EXPECT_TRUE(harness.logContains(c.logged)) << c.file;
    }
}

// A screen or a row whose code relies on its file never gets a half-made tree: a missing or refused
// file throws an error that names the file and says why. A screen that binds no outlets and has no
// file is made in code and gets a plain view.
TEST_F(NibLoaderTest, AScreenOrRowWithoutAUsableFileThrowsAnErrorNamingTheFile) {
    auto dir = harness.tempDir() / "nibs";
    std::filesystem::create_directories(dir);
    plat::Nib::setDirectory(dir);
    // Requires make to throw InterfaceFileError with exactly this file and a message that starts
    // with the path followed by why; text after that prefix is not checked, and other exception
    // types propagate.
    auto throwsNaming = [](const std::function<void()>& make, const std::filesystem::path& file,
                           const std::string& why) {
        try {
            make();
            ADD_FAILURE() << "no error for " << file;
        } catch (const plat::InterfaceFileError& e) {
            EXPECT_EQ(e.file(), file);
            // The reasons follow in the order the loader found them.
            EXPECT_EQ(std::string(e.what()).substr(0, file.string().size() + why.size()),
                      file.string() + why);
        }
    };

    const auto screenFile = dir / "SampleFormScreen.json";
    auto screen = std::make_shared<SampleFormScreen>(journal);
    // Requesting the view triggers the load; when the file is missing, the call throws and the
    // view stays unloaded.
    throwsNaming([&] { screen->view(); }, screenFile, " is missing");
    EXPECT_FALSE(screen->isViewLoaded());

    std::ofstream(screenFile) << R"({"root": {"subviews": [{"class": "TextField", "outlet": "nameEdit"},
                                                          {"class": "Label", "outlet": "passEdit"}]}})";
    // Both reasons are joined by "; ", with the wrong-class outlet before the unconnected one.
    throwsNaming([&] { screen->view(); }, screenFile,
                 ": outlet \"passEdit\" does not take a Label; outlet \"hint\" is not connected; ");
    EXPECT_EQ(screen->nameEdit, nullptr);

    // RecordingScreen binds no outlets, so it gets a plain view even though no file of its name
    // exists.
    auto inCode = std::make_shared<uitest_support::RecordingScreen>(
        "Plain", journal, uitest_support::RecordingScreen::NamedAfterClass{});
    EXPECT_NE(inCode->view(), nullptr);

    // A cell is its own owner: the same holds for the rows of a table.
    const auto cellFile = dir / "SampleCell.json";
    plat::TableView table;
    // registerNib throws at once when the file is missing; a file that exists but leaves outlets
    // unconnected fails only at dequeue.
    throwsNaming([&] { table.registerNib("SampleCell", "SampleCell"); }, cellFile, " is missing");
    std::ofstream(cellFile)
        << R"({"root": {"class": "SampleCell", "subviews": [{"class": "Label", "outlet": "name"}]}})";
    table.registerNib("SampleCell", "SampleCell");
    throwsNaming([&] { table.dequeueReusableCellWithIdentifier("SampleCell"); }, cellFile,
                 ": outlet \"pic\" is not connected; outlet \"time\" is not connected");
    // A Label root has no outlets to miss, yet it is refused because it is not a table cell.
    std::ofstream(dir / "NotACell.json") << R"({"root": {"class": "Label"}})";
    table.registerNib("NotACell", "NotACell");
    throwsNaming([&] { table.dequeueReusableCellWithIdentifier("NotACell"); }, dir / "NotACell.json",
                 ": the root view is not a table cell");
}

}  // namespace
