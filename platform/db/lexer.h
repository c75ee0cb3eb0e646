#pragma once
// Tokenizer of Oracle SQL and PL/SQL text. It never fails: malformed input (an unclosed quote
// or comment) yields an Error token and the callers report a syntax error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::db {

enum class Tok {
  Ident,        // unquoted identifier or keyword; `text` as written
  QuotedIdent,  // "..." with the quotes removed and "" unescaped
  String,       // '...' with the quotes removed and '' unescaped
  Number,       // 12, 1.5, .5, 1e3
  Bind,         // :name, :1, :"Name" -- `text` is the name (unquoted names upper-cased)
  Op,           // punctuation and operators: ( ) , . ; + - * / || = <> != ^= ~= < > <= >= := => .. @ %
  Comment,      // /* ... */ or -- ... (text includes the delimiters)
  Error,        // unclosed quote or comment
  End,
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  std::size_t begin = 0;  // byte offsets in the source
  std::size_t end = 0;
  bool quoted_bind = false;

  bool is(Tok k) const { return kind == k; }
  bool is_op(std::string_view op) const { return kind == Tok::Op && text == op; }
  // Case-insensitive keyword test on an unquoted identifier.
  bool is_kw(std::string_view kw) const;
};

// All tokens of `sql`, comments included, ending with one End token.
std::vector<Token> Tokenize(std::string_view sql);

// ASCII upper-casing of identifiers (Oracle folds unquoted names to upper case).
std::string UpperAscii(std::string_view s);
// The text as a quoted identifier of a statement (a secret after IDENTIFIED BY): in double
// quotes, an inner double quote doubled, so that the lexer reads back exactly the text.
std::string QuotedName(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace orv::db
