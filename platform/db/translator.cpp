#include "platform/db/translator.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

namespace orv::db {

namespace {
const char* const kSchemas[] = {"TORVA",     "TORVA_VEN", "TORVA_FIN", "TORVA_FIS", "TORVA_MAT",
                                "TORVA_PCP", "TORVA_RH",  "TORVA_NFE", "TORVA_FRO", "SYS"};
}

bool IsSchemaName(std::string_view name) {
  for (const char* s : kSchemas)
    if (EqualsNoCase(name, s)) return true;
  return false;
}

std::string MappedName(std::string_view schema, std::string_view object) {
  return UpperAscii(schema) + "." + UpperAscii(object);
}

Translation Translate(std::string_view sql, Catalog& catalog) {
  (void)catalog;
  Translation t;
  std::vector<Token> toks = Tokenize(sql);
  std::size_t first = 0;
  while (toks[first].is(Tok::Comment)) ++first;
  const Token& head = toks[first];
  if (head.is(Tok::End)) {
    t.kind = StmtKind::Noop;
    return t;
  }
  if (head.is_kw("BEGIN") || head.is_kw("DECLARE")) {
    t.kind = StmtKind::Block;
    return t;
  }
  if (head.is_kw("SELECT") || head.is_kw("WITH")) t.kind = StmtKind::Query;
  else if (head.is_kw("CREATE") || head.is_kw("DROP") || head.is_kw("ALTER")) t.kind = StmtKind::Ddl;
  else t.kind = StmtKind::Dml;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Token& k = toks[i];
    if (k.is(Tok::End)) break;
    if (k.is(Tok::Error)) throw DbError(ora::kSqlNotEnded, "SQL command not properly ended");
    if (!t.sql.empty()) t.sql += ' ';
    switch (k.kind) {
      case Tok::Bind: {
        auto it = std::find(t.binds.begin(), t.binds.end(), k.text);
        if (it == t.binds.end()) {
          t.binds.push_back(k.text);
          it = t.binds.end() - 1;
        }
        t.sql += "?" + std::to_string(it - t.binds.begin() + 1);
        break;
      }
      case Tok::String: {
        std::string s = "'";
        for (char c : k.text) s += c == '\'' ? std::string("''") : std::string(1, c);
        t.sql += k.text.empty() ? std::string("NULL") : s + "'";
        break;
      }
      case Tok::QuotedIdent: t.sql += "\"" + k.text + "\""; break;
      default: t.sql += std::string(sql.substr(k.begin, k.end - k.begin));
    }
  }
  return t;
}

}  // namespace orv::db
