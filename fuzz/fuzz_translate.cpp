// The translator on arbitrary text: it must end in a translation or a DbError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/errors.h"
#include "platform/db/translator.h"

namespace {

class FixedCatalog final : public orv::db::Catalog {
 public:
  bool HasTable(const std::string& t) override { return t == "DUAL" || t == "TORVA.T"; }
  std::optional<std::string> ColumnType(const std::string& t, const std::string& c) override {
    if (t == "TORVA.T" && c == "D") return "DATE";
    if (t == "TORVA.T" && c == "N") return "NUMBER";
    return std::nullopt;
  }
  std::vector<std::string> Columns(const std::string& t) override {
    if (t == "TORVA.T") return {"N", "D", "S"};
    if (t == "DUAL") return {"DUMMY"};
    return {};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FixedCatalog catalog;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    orv::db::Translate(text, catalog);
  } catch (const orv::db::DbError&) {
  }
  return 0;
}
