#pragma once
// The page model of a laid-out report: what each page shows, as positioned items. Tests read
// it, the preview shows it, the PDF writer renders it. Units: pixels at 96 per inch from the
// page's top left.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::report {

struct Picture;

enum class TextAlign { Left, Right, Center };

struct Font {
  std::string Name = "Arial";
  double Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  // The glyphs drawn this many times their width (a printer's condensed or expanded pitch).
  double Stretch = 1;
  std::uint32_t Color = 0x000000;  // 0xRRGGBB
};

enum class ItemKind { Text, Line, Rectangle, Ellipse, Image };

struct PageItem {
  ItemKind Kind = ItemKind::Text;
  std::string Name;  // the printable's name
  double X = 0, Y = 0, Width = 0, Height = 0;
  std::string Text;  // Text: one line, placed in the box by Align
  report::Font Font;
  TextAlign Align = TextAlign::Left;
  double PenWidth = 1;                             // lines and shapes; 0 draws no outline
  std::uint32_t PenColor = 0x000000;               // 0xRRGGBB
  std::optional<std::uint32_t> Fill;               // rectangles and ellipses; unset: not filled
  std::shared_ptr<const report::Picture> Picture;  // images, drawn into the box
};

struct Page {
  int Number = 0;  // 1-based
  // The page's own size, when it differs from the document's (0: the document's).
  double Width = 0, Height = 0;
  std::vector<PageItem> Items;
  // The first item of that printable name, or null.
  const PageItem* Find(std::string_view name) const;
  // Every text item's text in order.
  std::vector<std::string> Texts() const;
  // The page as lines of text, top to bottom: the text items whose tops are on the same pixel
  // row make one line, left to right, joined by " | " (an empty text keeps its place).
  std::vector<std::string> Lines() const;
};

struct Document {
  std::string Title;
  double Width = 794;
  double Height = 1123;
  std::vector<Page> Pages;
  int PageCount() const { return static_cast<int>(Pages.size()); }
};

// The width of text in font, in pixels, as the PDF writer sets it.
double TextWidth(const Font& font, std::string_view text);
// The height of one line of font, in pixels.
double LineHeight(const Font& font);

}  // namespace orv::report
