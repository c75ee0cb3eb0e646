// The word wrap of a memo: the lines it shows for a text at a given width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/edits.h"

namespace orv::ui {
namespace {

std::vector<std::string> Linhas(const std::string& texto, int largura) {
  std::vector<std::string> r;
  for (const TWrappedLine& l : WrapMemoText(texto, largura)) r.push_back(texto.substr(l.Start, l.Size));
  return r;
}

struct Caso {
  const char* texto;
  int largura;
  std::vector<std::string> linhas;
};

TEST(MemoWrapTest, BreaksEachLineAtItsLastBlankThatFits) {
  const Caso casos[] = {
      {"", 10, {}},
      {"abc", 10, {"abc"}},
      {"abc", 3, {"abc"}},
      // a blank right after the width still lets the line break there; the blanks hang
      {"aaaa bbbb cccc", 9, {"aaaa bbbb ", "cccc"}},
      {"aa   bb", 3, {"aa   ", "bb"}},
      {"aa bb cc dd", 5, {"aa bb ", "cc dd"}},
      // a word longer than the width is broken at it; a leading blank is no break point
      {"aaaaaaaaaaaa", 5, {"aaaaa", "aaaaa", "aa"}},
      {" xxxxxx", 3, {" xx", "xxx", "x"}},
      // typed breaks; one at the very end opens no line; empty lines stay
      {"a\r\n\r\nb\r\n", 10, {"a", "", "b"}},
      {"a\nb\rc", 10, {"a", "b", "c"}},
      // characters, not bytes
      {"ção ção", 3, {"ção ", "ção"}},
      {"aaaa bbbb", 0, {"aaaa bbbb"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(Linhas(c.texto, c.largura), c.linhas) << '"' << c.texto << "\" " << c.largura;
}

TEST(MemoWrapTest, TheLinesOfALineGiveItBack) {
  const std::string texto = "trimmed text" + std::string(" X X X X X X X X X X X X X X X X X X X X X X X X X");
  std::string junto;
  for (const std::string& l : Linhas(texto, 7)) {
    EXPECT_LE(l.size(), 8u) << l;
    junto += l;
  }
  EXPECT_EQ(junto, texto);
}

}  // namespace
}  // namespace orv::ui
