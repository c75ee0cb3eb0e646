#include "platform/rtl/inifile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace orv::rtl {
namespace {

TEST(TMemIniFile, PreferenceTextRoundTripsWithCrLf) {
  TMemIniFile ini;
  ini.WriteString("CheckBox1", "Checked", "True");
  ini.WriteString("CheckBox2", "Checked", "False");
  const std::string text = "[CheckBox1]\r\nChecked=True\r\n\r\n[CheckBox2]\r\nChecked=False\r\n\r\n";
  EXPECT_EQ(ini.GetText(), text);

  TMemIniFile back;
  back.SetText(text);
  EXPECT_TRUE(back.ReadBool("CheckBox1", "Checked", false));
  EXPECT_FALSE(back.ReadBool("checkbox2", "CHECKED", true));
  EXPECT_EQ(back.GetText(), text);
}

TEST(TMemIniFile, ReadingTextDropsCommentsAndTrims) {
  TMemIniFile ini;
  ini.SetText(
      "orphan=1\n; comment\n\n[ Grid ]\n  Caption = Agrupar por \nEmpty=\n[Other]\nx=1\n[grid]\ny=2\n");
  EXPECT_EQ(ini.ReadString("GRID", "caption", "-"), "Agrupar por");
  EXPECT_EQ(ini.ReadString("Grid", "Empty", "-"), "");  // present but empty
  EXPECT_EQ(ini.ReadString("Grid", "missing", "-"), "-");
  EXPECT_EQ(ini.ReadString("Nowhere", "x", "-"), "-");
  EXPECT_EQ(ini.ReadString("Grid", "y", "-"), "2");  // a repeated section adds to the first
  EXPECT_FALSE(ini.ValueExists("Grid", "orphan"));
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Text(), "Grid\r\nOther\r\n");
}

TEST(TMemIniFile, BooleansAndIntegers) {
  TMemIniFile ini;
  ini.SetText("[S]\none=1\nzero=0\nyes=true\nno=FALSE\nhex=0x1F\nbad=abc\nminus=-3\n");
  struct Case {
    const char* key;
    bool if_false_default;
    bool if_true_default;
  };
  for (const Case& c : {Case{"one", true, true}, Case{"zero", false, false}, Case{"yes", true, true},
                        Case{"no", false, false}, Case{"hex", true, true}, Case{"bad", false, true},
                        Case{"missing", false, true}}) {
    EXPECT_EQ(ini.ReadBool("S", c.key, false), c.if_false_default) << c.key;
    EXPECT_EQ(ini.ReadBool("S", c.key, true), c.if_true_default) << c.key;
  }
  EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "minus", 0), -3);
  EXPECT_EQ(ini.ReadInteger("S", "bad", 7), 7);
  ini.WriteBool("S", "flag", true);
  ini.WriteInteger("S", "n", 12);
  EXPECT_EQ(ini.ReadString("S", "flag", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "n", ""), "12");
}

TEST(TMemIniFile, SectionsKeysAndErasing) {
  TMemIniFile ini;
  ini.WriteString("A", "k1", "v1");
  ini.WriteString("A", "k2", "v2");
  ini.WriteString("B", "k", "v");
  ini.WriteString("a", "K1", "new");  // replaces in place
  TStringList keys, values;
  ini.ReadSection("A", keys);
  EXPECT_EQ(keys.Text(), "K1\r\nk2\r\n");
  ini.ReadSectionValues("A", values);
  EXPECT_EQ(values.Text(), "K1=new\r\nk2=v2\r\n");
  ini.DeleteKey("A", "k2");
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.GetText(), "[A]\r\nK1=new\r\n\r\n");
  ini.ReadSection("B", keys);
  EXPECT_TRUE(keys.IsEmpty());
}

TEST(TMemIniFile, LoadsAndUpdatesItsFile) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("rtl_ini_" + std::to_string(::getpid()) + ".ini");
  std::filesystem::remove(path);
  {
    TMemIniFile missing(path.string());
    EXPECT_FALSE(missing.SectionExists("x"));
    missing.WriteString("Lang", "Title", "Tradução");
    missing.UpdateFile();
  }
  EXPECT_EQ(TMemIniFile(path.string()).ReadString("Lang", "Title", ""), "Tradução");

  // a file written by a desktop program in the ANSI code page
  TMemoryStream ansi;
  ansi.LoadFromString("[Lang]\r\nTitle=Tradu\xE7\xE3o\r\n");
  ansi.SaveToFile(path.string());
  EXPECT_EQ(TMemIniFile(path.string()).ReadString("Lang", "Title", ""), "Tradução");
  std::filesystem::remove(path);
}

TEST(Encoding, ConvertsBetweenUtf8AndWindows1252) {
  EXPECT_EQ(AnsiToUtf8("a\xE7\x80\x81"), "aç€\xC2\x81");
  EXPECT_EQ(Utf8ToAnsi("aç€\xC2\x81"), "a\xE7\x80\x81");
  EXPECT_EQ(Utf8ToAnsi("日x\xFF"), "?x?");
  EXPECT_TRUE(IsValidUtf8("ação"));
  EXPECT_FALSE(IsValidUtf8("a\xE7o"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_EQ(TextFromFileBytes("\xEF\xBB\xBFok"), "ok");
  EXPECT_EQ(TextFromFileBytes("\xE9"), "é");
}

}  // namespace
}  // namespace orv::rtl
