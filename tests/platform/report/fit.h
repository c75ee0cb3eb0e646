#pragma once
// The check a reader of a printed page makes first: every text stays inside its box.

#include <string>
#include <vector>

#include "platform/report/pages.h"

namespace orv::report::test {

// The texts of the pages drawn wider than their boxes (so cut at the box's edge), each with its
// page number and printable's name.
inline std::vector<std::string> TextsWiderThanTheirBoxes(const std::vector<Page>& pages) {
  std::vector<std::string> wider;
  for (const Page& page : pages)
    for (const PageItem& item : page.Items)
      if (item.Kind == ItemKind::Text && TextWidth(item.Font, item.Text) > item.Width + 0.5)
        wider.push_back("page " + std::to_string(page.Number) + " " + item.Name + " \"" + item.Text + "\"");
  return wider;
}

}  // namespace orv::report::test
