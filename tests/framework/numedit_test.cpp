// The numeric edit under the user's hands: the typing rules, reading the value, the refused
// exit out of range and the formatted display.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/NumEdit.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/input.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;

class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    form = Create<TForm>(&app, "F_Num");
    edit = Create<TNumEdit>(form, "NumEdit1", form);
    other = Create<TEdit>(form, "Edit1", form);
    edit->SetFormatSettings(brazil);
    form->Show();
  }
  void TearDown() override { EXPECT_TRUE(errors.empty()) << errors.front(); }

  rtl::FormatSettings brazil = rtl::FormatSettings::Brazilian();
  TApplication app;
  std::vector<std::string> errors;
  TForm* form = nullptr;
  TNumEdit* edit = nullptr;
  TEdit* other = nullptr;
};

struct KeyCase {
  int decimals;
  const char* text;
  int caret;
  int selection;
  const char* key;  // one character, or "\b" for backspace
  const char* want_text;
  int want_caret;
  bool want_beep;
};

TEST_F(NumEditTest, TypingRules) {
  const KeyCase cases[] = {
      // the decimal part is full: at its end a digit beeps, inside it pushes out the last digit
      {2, "12,34", 5, 0, "5", "12,34", 5, true},
      {2, "12,34", 4, 0, "9", "12,39", 5, false},
      {2, "12,34", 3, 0, "9", "12,93", 4, false},
      {2, "12,34", 5, 0, "\b", "12,3", 4, false},
      {2, "12,34", 4, 0, "\b", "12,", 3, false},
      {2, "12,3", 4, 0, "4", "12,34", 5, false},
      {2, "12,34", 0, 5, "7", "7", 1, false},
      // the separator: refused without decimals, jumps past an existing one, cuts the tail
      {0, "12", 2, 0, ",", "12", 2, true},
      {2, "12,34", 1, 0, ",", "12,34", 3, false},
      {2, "12,34", 1, 0, ".", "12,34", 3, false},
      {2, "1234", 1, 0, ".", "1,23", 2, false},
      {2, "12", 2, 0, ",", "12,", 3, false},
      // the sign toggles, the caret staying with its digit
      {2, "25", 2, 0, "-", "-25", 3, false},
      {2, "-25", 3, 0, "-", "25", 2, false},
      {2, "25", 1, 0, "-", "-25", 2, false},
      {2, "0", 1, 0, "-", "0", 1, false},
      {2, "25", 0, 2, "-", "-", 1, false},
      {2, "", 0, 0, "-", "-", 1, false},
      // nothing else, and nothing before the minus sign
      {2, "12", 2, 0, "a", "12", 2, true},
      {2, "12", 2, 0, " ", "12", 2, true},
      {2, "-25", 0, 0, "1", "-25", 0, true},
      {2, "12", 2, 0, "3", "123", 3, false},
  };
  input::Focus(*edit);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " caret " + std::to_string(c.caret) + " key '" + c.key + "'");
    edit->SetDecimals(c.decimals);
    edit->SetText(c.text);
    edit->SetSelStart(c.caret);
    edit->SetSelLength(c.selection);
    const int beeps = app.BeepCount();
    if (std::string(c.key) == "\b") {
      input::PressKey(*form, VK_BACK);
    } else {
      input::TypeText(*form, c.key);
    }
    EXPECT_EQ(edit->Text(), c.want_text);
    EXPECT_EQ(edit->SelStart(), c.want_caret);
    EXPECT_EQ(app.BeepCount() - beeps, c.want_beep ? 1 : 0);
  }
}

TEST_F(NumEditTest, KeyPressHandlerSeesTheRawKey) {
  std::u32string seen;
  edit->OnKeyPress = [&](TObject*, char32_t& key) {
    seen += key;
    if (key == U'9') key = 0;  // swallowed before the numeric rules
  };
  input::Focus(*edit);
  edit->SetText("1");
  edit->SetSelStart(1);
  input::TypeText(*form, ".9");
  EXPECT_EQ(seen, U".9");
  EXPECT_EQ(edit->Text(), "1,");
}

TEST_F(NumEditTest, ValueParsing) {
  const std::pair<const char*, double> cases[] = {
      {"1.234,56", 1234.56}, {"abc", 0}, {"", 0},       {"-0,5", -0.5}, {"-", 0},
      {"1,2,3", 1.23},       {"12,", 12}, {"R$ 7", 7}, {"5-", 5},      {"NumEdit1", 0},
  };
  for (const auto& [text, value] : cases) {
    edit->SetText(text);
    EXPECT_DOUBLE_EQ(edit->Value(), value) << text;
  }
  edit->SetValue(-3.456);
  EXPECT_EQ(edit->Text(), "-3,46");
  edit->SetDecimals(0);
  EXPECT_EQ(edit->Text(), "-3");
}

TEST_F(NumEditTest, OutOfRangeRefusesToLoseTheFocus) {
  int exits = 0;
  int refusals = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  edit->MinValue = 0;
  edit->MaxValue = 100;
  input::Focus(*edit);
  edit->SetValue(150);
  edit->SetSelStart(1);

  const int beeps = app.BeepCount();
  input::Focus(*other);
  EXPECT_TRUE(edit->Focused()) << "no handler: a beep, and the focus stays";
  EXPECT_EQ(app.BeepCount() - beeps, 1);
  EXPECT_EQ(edit->SelLength(), 6) << "all of \"150,00\" selected";
  EXPECT_EQ(exits, 0);

  edit->OnOutOfRange = [&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    ++refusals;
  };
  input::Focus(*other);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(app.BeepCount() - beeps, 1) << "the handler replaces the beep";
  EXPECT_EQ(exits, 0);

  edit->SetValue(100);
  input::Focus(*other);
  EXPECT_TRUE(other->Focused()) << "the upper limit itself is in range";
  EXPECT_EQ(exits, 1);

  edit->MaxValue = 0;  // both 0: no range at all
  input::Focus(*edit);
  edit->SetValue(-1e9);
  input::Focus(*other);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(exits, 2);
}

TEST_F(NumEditTest, ANumberTooLargeOrNotFiniteIsRefused) {
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  input::Focus(*edit);
  // Pasted: more digits than a number holds. Without a range the exit is refused all the same.
  app.Clipboard().AsText = std::string(400, '9');
  edit->SelectAll();
  input::PressKey(*form, 'V', TShiftState{ssCtrl});
  EXPECT_EQ(edit->Text().size(), 400u);
  const int beeps = app.BeepCount();
  input::Focus(*other);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(app.BeepCount() - beeps, 1);
  EXPECT_EQ(exits, 0);
  // With a range, the same.
  edit->MinValue = 1;
  edit->MaxValue = 100;
  input::Focus(*other);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(exits, 0);

  // Set by code: refused, the text as it was.
  edit->SetValue(5);
  for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(edit->SetValue(v), rtl::EConvertError);
    EXPECT_EQ(edit->Text(), "5,00");
  }
  input::Focus(*other);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(exits, 1);
}

TEST_F(NumEditTest, DisplayWithSeparatorsOnlyWhileUnfocused) {
  input::Focus(*other);
  edit->SetValue(1234.5);
  EXPECT_EQ(edit->Text(), "1234,50");
  EXPECT_EQ(edit->DisplayText(), "1.234,50");
  edit->ShowSeparator = false;
  EXPECT_EQ(edit->DisplayText(), "1234,50");
  edit->ShowSeparator = true;
  edit->SetValue(-1234567.891);
  EXPECT_EQ(edit->DisplayText(), "-1.234.567,89");

  edit->SetText("1.234,5");  // set by code with separators: focusing rewrites it plainly
  input::Focus(*edit);
  EXPECT_EQ(edit->Text(), "1234,50");
  EXPECT_EQ(edit->DisplayText(), "1234,50");
  EXPECT_EQ(edit->SelLength(), 7);

  edit->Width = 100;
  EXPECT_EQ(edit->TextLeft(40, 2), 57);
  edit->SetAlignment(taCenter);
  EXPECT_EQ(edit->TextLeft(40, 2), 30);
  edit->SetAlignment(taLeftJustify);
  EXPECT_EQ(edit->TextLeft(40, 2), 2);
}

}  // namespace
}  // namespace orv::framework::test
