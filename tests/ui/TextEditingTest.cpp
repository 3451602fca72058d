/*
 * Tests the editing sequence of text fields and text views: handing over the first responder,
 * delegate questions and notices, target actions, change rules for typed and pasted text, and
 * secure display. Form holds two fields and a text view and notes each step in a journal.
 * StepRecorder records the steps of either kind of control under shared names, so one table of
 * cases can compare fields with text views. makeEditable, isEditing and textOf let one test body
 * create and inspect either kind.
 */
#include <gtest/gtest.h>

#include "platform/headless/Harness.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/ui/Journal.h"

using plat::TextField;
using plat::TextRange;
using plat::TextView;
using plat::headless::Harness;
using Lines = std::vector<std::string>;

namespace {

// A form screen with two fields and a text view; it records what its fields tell it.
class Form : public uitest_support::RecordingScreen,
             public plat::TextFieldDelegate,
             public plat::TextViewDelegate {
  public:
    explicit Form(uitest_support::Journal j) : RecordingScreen("Form", std::move(j)) {}
    // field() places the fields at y 50 and y 100, with tags 1 and 2.
    std::shared_ptr<TextField> first = field("first", 1);
    std::shared_ptr<TextField> second = field("second", 2);
    std::shared_ptr<TextView> text = std::make_shared<TextView>(plat::Rect(10, 200, 300, 100));
    // When set, didBegin resigns the field straight away; one test uses this to check that editing
    // ends.
    bool resignInDidBegin = false;
    int digitsOnlyUpTo = -1;  // when >= 0, the fields take digits only, at most this many

    void viewDidLoad() override {
        // Both fields get the form as their delegate and two actions. The actions' notes come
        // after the delegate's notes for the same step, as the first test expects.
        for (auto& f : {first, second}) {
            f->setDelegate(this);
            f->addAction(
                "doBegin:", [this](plat::Control& c) { note(c.outletName() + " doBegin:"); },
                plat::ControlEvent::EditingDidBegin);
            f->addAction(
                "doEnd:", [this](plat::Control& c) { note(c.outletName() + " doEnd:"); },
                plat::ControlEvent::EditingDidEnd);
            view()->addSubview(f);
        }
        text->setOutletName("text");
        text->setDelegate(this);
        view()->addSubview(text);
    }
    bool textFieldShouldBeginEditing(TextField& f) override {
        note(f.outletName() + " shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(TextField& f) override {
        note(f.outletName() + " didBegin");
        if (resignInDidBegin) f.resignFirstResponder();
    }
    void textFieldDidEndEditing(TextField& f) override { note(f.outletName() + " didEnd"); }
    bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& s) override {
        if (digitsOnlyUpTo < 0) return true;
        // An empty replacement, as from deleting, contains no non-digit, so it passes this check.
        bool digits = s.find_first_not_of("0123456789") == std::string::npos;
        // The length after the change is the current length, minus the replaced range, plus the
        // new text. With a limit of 4, typing "5" into "1234" gives 4 - 0 + 1 = 5, which is
        // refused.
        return digits &&
               f.text().size() - range.length + s.size() <= static_cast<std::size_t>(digitsOnlyUpTo);
    }
    bool textFieldShouldReturn(TextField& f) override {
        note(f.outletName() + " shouldReturn");
        // Resigning here makes Return end editing, so didEnd and doEnd: follow shouldReturn.
        f.resignFirstResponder();
        return true;
    }
    // A typed line break closes the keyboard and is not inserted; any other text is.
    bool shouldChangeTextInRange(TextView& v, TextRange, const std::string& s) override {
        // Only a lone line break is caught. A paste such as "a\nb" differs from "\n" and so goes
        // in.
        if (s == "\n") {
            v.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidBeginEditing(TextView&) override { note("text didBegin"); }
    void textViewDidEndEditing(TextView&) override { note("text didEnd"); }

  private:
    std::shared_ptr<TextField> field(const std::string& name, int row) {
        auto f = std::make_shared<TextField>(plat::Rect(10, 50.0 * row, 300, 40));
        f->setOutletName(name);
        f->setTag(row);
        return f;
    }
};

struct TextEditingTest : ::testing::Test {
    Harness harness;
    uitest_support::Journal journal = uitest_support::makeJournal();
    std::shared_ptr<Form> form = std::make_shared<Form>(journal);
    void SetUp() override {
        harness.show(form);
        journal->clear();
    }
};

TEST_F(TextEditingTest, TheFirstResponderHandsOverFromFieldToField) {
    ASSERT_TRUE(harness.tapOutlet("first"));
    EXPECT_EQ(*journal, (Lines{"Form first shouldBegin", "Form first didBegin", "Form first doBegin:"}));
    journal->clear();

    ASSERT_TRUE(harness.tapOutlet("second"));
    // The second field is asked shouldBegin before the first one ends, so the handover happens
    // only after the new field agrees.
    EXPECT_EQ(*journal, (Lines{"Form second shouldBegin", "Form first didEnd",
                               "Form first doEnd:", "Form second didBegin", "Form second doBegin:"}));
    EXPECT_EQ(harness.firstResponder(), form->second.get());
    EXPECT_FALSE(form->first->isEditing());
    journal->clear();

    ASSERT_TRUE(harness.pressReturn());
    EXPECT_EQ(*journal, (Lines{"Form second shouldReturn", "Form second didEnd", "Form second doEnd:"}));
    EXPECT_EQ(harness.firstResponder(), nullptr);
}

TEST_F(TextEditingTest, AFieldResignedFromInsideItsBeginHandlerEndsNotEditing) {
    form->resignInDidBegin = true;
    harness.tapOutlet("first");
    // doBegin: is never noted: when the field resigns inside didBegin, its begin action does not
    // run, and the end notices follow at once.
    EXPECT_EQ(*journal, (Lines{"Form first shouldBegin", "Form first didBegin", "Form first didEnd",
                               "Form first doEnd:"}));
    EXPECT_EQ(harness.firstResponder(), nullptr);
    EXPECT_FALSE(form->first->isEditing());
    // The field will not stay first responder, so typing into it reports false and leaves its text
    // empty.
    EXPECT_FALSE(harness.typeInto("first", "1"));
    EXPECT_EQ(form->first->text(), "");
}

TEST_F(TextEditingTest, TypedTextGoesThroughTheChangeRule) {
    form->digitsOnlyUpTo = 4;
    // Typed text is asked about one character at a time: 1 and 2 pass, a is refused, 3 and 4 pass,
    // and 5 would make five digits, so the text is "1234".
    EXPECT_TRUE(harness.typeInto("first", "12a345"));
    EXPECT_EQ(form->first->text(), "1234");
    // Deleting asks with an empty replacement, which passes, and leaves three characters.
    EXPECT_TRUE(form->first->deleteBackward());
    EXPECT_EQ(form->first->text(), "123");
    // A paste is asked about as a whole.
    EXPECT_FALSE(harness.pasteInto("first", "99"));
    // "123" plus the pasted "99" would be 5 characters, over the limit of 4, so neither digit goes
    // in.
    EXPECT_EQ(form->first->text(), "123");
    // Code sets the text directly.
    form->first->setText("abc");
    // setText does not pass through shouldChangeCharactersInRange, so the letters are kept.
    EXPECT_EQ(form->first->text(), "abc");
}

TEST_F(TextEditingTest, ATypedLineBreakInATextViewClosesTheKeyboardAndIsNotInserted) {
    ASSERT_TRUE(harness.typeInto("text", "投诉"));
    // Typing into the text view also made it the first responder.
    EXPECT_EQ(harness.firstResponder(), form->text.get());
    // pressReturn reports false because the delegate refused the line break.
    ASSERT_TRUE(harness.pressReturn() == false);
    EXPECT_EQ(form->text->text(), "投诉");
    EXPECT_EQ(harness.firstResponder(), nullptr);
    // Form implements only the text view's begin and end notices, so those are the only two lines.
    EXPECT_EQ(*journal, (Lines{"Form text didBegin", "Form text didEnd"}));

    // Pasted text with line breaks among other characters goes in.
    ASSERT_TRUE(harness.pasteInto("text", "a\nb"));
    EXPECT_EQ(form->text->text(), "投诉a\nb");
}

TEST_F(TextEditingTest, ASecureFieldShowsBulletsInDumps) {
    form->second->setSecureTextEntry(true);
    harness.typeInto("second", "密码1");
    EXPECT_EQ(form->second->text(), "密码1");
    // Three bullets, one for each character of the three-character text, not one for each byte.
    EXPECT_EQ(form->second->displayedText(), "\u2022\u2022\u2022");
    // The tree dump does not contain the plain text of a secure field.
    EXPECT_EQ(harness.dumpTree().find("密码1"), std::string::npos);
}

// Records each step an editable text asks or tells, under one name for the same step of either class, and
// refuses the one question named in `refuse`.
struct StepRecorder : plat::TextFieldDelegate, plat::TextViewDelegate {
    // Every question and notice, in the order they arrive.
    Lines steps;
    std::string refuse;
    // When set, the view is taken off the screen as soon as it has begun editing.
    bool removeOnBegin = false;

    // The step is logged before the answer, so a refused question still shows in steps.
    bool answer(const std::string& step) {
        steps.push_back(step);
        return step != refuse;
    }
    void began(plat::View& v) {
        steps.push_back("didBegin");
        // The view is removed inside the didBegin notice itself, while the editing step is still
        // running.
        if (removeOnBegin) v.removeFromSuperview();
    }
    bool textFieldShouldBeginEditing(TextField&) override { return answer("shouldBegin"); }
    void textFieldDidBeginEditing(TextField& f) override { began(f); }
    bool textFieldShouldEndEditing(TextField&) override { return answer("shouldEnd"); }
    void textFieldDidEndEditing(TextField&) override { steps.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string&) override {
        return answer("shouldChange");
    }
    bool textViewShouldBeginEditing(TextView&) override { return answer("shouldBegin"); }
    void textViewDidBeginEditing(TextView& v) override { began(v); }
    bool textViewShouldEndEditing(TextView&) override { return answer("shouldEnd"); }
    void textViewDidEndEditing(TextView&) override { steps.push_back("didEnd"); }
    bool shouldChangeTextInRange(TextView&, TextRange, const std::string&) override {
        return answer("shouldChange");
    }
    // Only the text view has a didChange notice; for a field, the EditingChanged action stands in
    // that place.
    void textViewDidChange(TextView&) override { steps.push_back("didChange"); }
};

enum class Kind { Field, View };

// Builds either kind at the same frame with the recorder as its delegate. A field also gets three
// actions whose lines sit among the delegate's steps. The actions capture the recorder by
// reference, so it must outlive the view.
std::shared_ptr<plat::View> makeEditable(Kind kind, StepRecorder& recorder) {
    if (kind == Kind::View) {
        auto v = std::make_shared<TextView>(plat::Rect(10, 50, 300, 100));
        v->setDelegate(&recorder);
        return v;
    }
    auto f = std::make_shared<TextField>(plat::Rect(10, 50, 300, 40));
    f->setDelegate(&recorder);
    for (auto [event, name] : {std::pair{plat::ControlEvent::EditingDidBegin, "action didBegin"},
                               std::pair{plat::ControlEvent::EditingChanged, "action changed"},
                               std::pair{plat::ControlEvent::EditingDidEnd, "action didEnd"}}) {
        f->addAction(
            name, [&recorder, name = std::string(name)](plat::Control&) { recorder.steps.push_back(name); },
            event);
    }
    return f;
}

bool isEditing(const plat::View& v) {
    if (auto* f = dynamic_cast<const TextField*>(&v)) return f->isEditing();
    // Every view passed here comes from makeEditable, so a view that is not a field is taken to be
    // a text view.
    return dynamic_cast<const TextView&>(v).isEditing();
}

std::string textOf(const plat::View& v) {
    if (auto* f = dynamic_cast<const TextField*>(&v)) return f->text();
    return dynamic_cast<const TextView&>(v).text();
}

// Typing one character into a field or a text view and resigning it, with each of the delegate's
// questions refused in turn: the same steps in the same order for both, the field adding its actions.
TEST(TextEditingSteps, FieldsAndTextViewsAskAndTellInTheSameOrder) {
    // Refusing shouldBegin stops everything after the first question. Refusing shouldChange lets
    // editing begin and end but leaves no text and no change steps. Refusing shouldEnd keeps the
    // control editing and first responder, with no didEnd.
    const struct {
        Kind kind;
        std::string refuse;
        Lines steps;
        std::string text;
        bool editingAfter;
    } cases[] = {
        {Kind::Field,
         "",
         {"shouldBegin", "didBegin", "action didBegin", "shouldChange", "action changed", "shouldEnd",
          "didEnd", "action didEnd"},
         "a",
         false},
        {Kind::View,
         "",
         {"shouldBegin", "didBegin", "shouldChange", "didChange", "shouldEnd", "didEnd"},
         "a",
         false},
        {Kind::Field, "shouldBegin", {"shouldBegin"}, "", false},
        {Kind::View, "shouldBegin", {"shouldBegin"}, "", false},
        {Kind::Field,
         "shouldChange",
         {"shouldBegin", "didBegin", "action didBegin", "shouldChange", "shouldEnd", "didEnd",
          "action didEnd"},
         "",
         false},
        {Kind::View,
         "shouldChange",
         {"shouldBegin", "didBegin", "shouldChange", "shouldEnd", "didEnd"},
         "",
         false},
        {Kind::Field,
         "shouldEnd",
         {"shouldBegin", "didBegin", "action didBegin", "shouldChange", "action changed", "shouldEnd"},
         "a",
         true},
        {Kind::View,
         "shouldEnd",
         {"shouldBegin", "didBegin", "shouldChange", "didChange", "shouldEnd"},
         "a",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind == Kind::Field ? "field, refusing " : "text view, refusing ") + c.refuse);
        StepRecorder recorder;
        recorder.refuse = c.refuse;
        Harness harness;
        auto screen =
            std::make_shared<uitest_support::RecordingScreen>("Form", uitest_support::makeJournal());
        harness.show(screen);
        auto editable = makeEditable(c.kind, recorder);
        editable->setOutletName("edit");
        screen->view()->addSubview(editable);

        // typeInto makes the control first responder and types one character, and the resign that
        // follows asks shouldEnd.
        harness.typeInto("edit", "a");
        editable->resignFirstResponder();
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_EQ(textOf(*editable), c.text);
        EXPECT_EQ(isEditing(*editable), c.editingAfter);
        // The control is still first responder in exactly the cases where it is still editing.
        EXPECT_EQ(harness.firstResponder() == editable.get(), c.editingAfter);
    }
}

// A handler may take the view off the screen, dropping the last hold on it, while it begins editing:
// the step still runs to its end on a live view, and the view goes once the step is over.
TEST(TextEditingSteps, AViewTakenOffTheScreenWhileItBeginsLivesUntilTheStepEnds) {
    for (Kind kind : {Kind::Field, Kind::View}) {
        SCOPED_TRACE(kind == Kind::Field ? "field" : "text view");
        StepRecorder recorder;
        recorder.removeOnBegin = true;
        Harness harness;
        auto screen =
            std::make_shared<uitest_support::RecordingScreen>("Form", uitest_support::makeJournal());
        harness.show(screen);
        // The weak pointer watches the view without keeping it alive, and raw allows calling it
        // after the local shared_ptr is gone.
        std::weak_ptr<plat::View> watched;
        plat::View* raw = nullptr;
        {
            auto editable = makeEditable(kind, recorder);
            editable->setOutletName("edit");
            screen->view()->addSubview(editable);
            watched = editable;
            raw = editable.get();
        }
        // Only the screen holds the view now.
        EXPECT_TRUE(raw->becomeFirstResponder());
        // The view has been released once the step is over.
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(recorder.steps.front(), "shouldBegin");
        EXPECT_EQ(recorder.steps.at(1), "didBegin");
    }
}

}  // namespace
