#include "tests/platform/db/db_test_support.h"

#include <cstdio>

#include "platform/db/dates.h"

namespace orv::db {

std::unique_ptr<Session> NewTestSession() { return Session::OpenOwner(":memory:"); }

Value BindValue(const std::string& kind, const std::string& text) {
  if (kind == "int") return Value::Integer(std::stoll(text));
  if (kind == "float") return Value::Float(std::stod(text));
  if (kind == "text") return Value::Text(text);
  if (kind == "date") {
    DateParts p;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute,
                &p.second);
    return Value::Date(PartsToDays(p));
  }
  return Value::Null();
}

std::vector<std::string> RowsOf(Session& s, const std::string& sql, const Params& binds, bool header) {
  std::vector<std::string> out;
  auto cur = s.Query(sql, binds);
  if (header) {
    std::string h;
    for (int i = 0; i < cur->column_count(); ++i) h += (i ? "\t" : "") + cur->columns()[i].name;
    out.push_back(h);
  }
  while (cur->Next()) {
    std::string row;
    for (int i = 0; i < cur->column_count(); ++i) row += (i ? "\t" : "") + CellText(cur->Get(i));
    out.push_back(row);
  }
  return out;
}

}  // namespace orv::db
