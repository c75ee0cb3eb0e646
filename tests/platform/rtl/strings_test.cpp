#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace orv::rtl {
namespace {

TStringList ListOf(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* l : lines) list.Add(l);
  return list;
}

TEST(TStringList, TextEndsEveryLineWithCrLf) {
  EXPECT_EQ(ListOf({"a", "b"}).Text(), "a\r\nb\r\n");
  EXPECT_EQ(ListOf({"", "x"}).Text(), "\r\nx\r\n");
  EXPECT_EQ(TStringList().Text(), "");
}

TEST(TStringList, SetTextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{"a\r\nb", {"a", "b"}}, Case{"a\nb\n", {"a", "b"}}, Case{"a\rb", {"a", "b"}},
                        Case{"a\r\n\r\nb", {"a", "", "b"}}, Case{"a\r\rb", {"a", "", "b"}}, Case{"", {}},
                        Case{"\r\n", {""}}, Case{"a\n\r\nb\r", {"a", "", "b"}}}) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << c.text;
  }
  TStringList again;
  again.SetText(ListOf({"x", "", "y z"}).Text());
  EXPECT_EQ(again, ListOf({"x", "", "y z"}));
}

TEST(TStringList, NameValueLines) {
  TStringList p = ListOf({"LANGUAGE=2", "SERVER NAME=db=main", "no separator", "USER NAME="});
  EXPECT_EQ(p.Values("language"), "2");
  EXPECT_EQ(p.Values("SERVER NAME"), "db=main");
  EXPECT_EQ(p.Values("missing"), "");
  EXPECT_EQ(p.Values("no separator"), "");
  EXPECT_EQ(p.Names(1), "SERVER NAME");
  EXPECT_EQ(p.ValueFromIndex(1), "db=main");
  EXPECT_EQ(p.Names(2), "");
  EXPECT_EQ(p.ValueFromIndex(2), "");
  EXPECT_EQ(p.IndexOfName("user name"), 3);

  p.SetValue("Language", "3");  // replaced in place
  EXPECT_EQ(p[0], "Language=3");
  p.SetValue("DEFAULT COMPANY", "1");  // added at the end
  EXPECT_EQ(p[p.Count() - 1], "DEFAULT COMPANY=1");
  p.SetValue("LANGUAGE", "");  // an empty value deletes the line
  EXPECT_EQ(p.IndexOfName("LANGUAGE"), -1);
  EXPECT_EQ(p.Count(), 4);
  p.SetValue("absent", "");
  EXPECT_EQ(p.Count(), 4);
}

TEST(TStringList, IndexOfIgnoresCaseUnlessAsked) {
  TStringList list = ListOf({"alpha", "Ação", "beta"});
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  EXPECT_EQ(list.IndexOf("AÇÃO"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ALPHA"), -1);
  EXPECT_EQ(list.IndexOf("beta"), 2);
}

TEST(TStringList, EditingAndBounds) {
  TStringList list = ListOf({"b", "d"});
  list.Insert(0, "a");
  list.Insert(2, "c");
  list.Insert(4, "e");
  EXPECT_EQ(list, ListOf({"a", "b", "c", "d", "e"}));
  list.Delete(4);
  list.SetStrings(0, "A");
  EXPECT_EQ(list, ListOf({"A", "b", "c", "d"}));
  try {
    list.Delete(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(list.Insert(6, "x"), EListError);
  EXPECT_THROW(list[-1], EListError);
  list.AddStrings(list);
  EXPECT_EQ(list.Count(), 8);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(TStringList, SortIgnoresCase) {
  TStringList list = ListOf({"b", "C", "a", "B"});
  list.Sort();
  EXPECT_EQ(list, ListOf({"a", "b", "B", "C"}));
}

TEST(TStringList, ChangeHandlerStaysWithItsOwnList) {
  int changes = 0;
  TStringList sql;
  sql.SetOnChange([&] { ++changes; });
  sql.Add("SELECT 1");
  sql.SetText("SELECT 2\r\nFROM DUAL");
  sql.SetValue("X", "1");
  sql.Delete(2);
  EXPECT_EQ(changes, 4);

  TStringList copy = sql;  // the copy does not report to sql's owner
  copy.Add("WHERE 1 = 1");
  EXPECT_EQ(changes, 4);
  sql = copy;  // assigning the text to sql does
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(sql.Count(), 3);
}

}  // namespace
}  // namespace orv::rtl
