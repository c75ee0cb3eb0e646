#include "platform/db/lexer.h"

#include <cctype>

namespace orv::db {
namespace {

bool IdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

}  // namespace

std::string QuotedName(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool Token::is_kw(std::string_view kw) const { return kind == Tok::Ident && EqualsNoCase(text, kw); }

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto push = [&](Tok k, std::size_t b, std::size_t e, std::string text) {
    Token t;
    t.kind = k;
    t.begin = b;
    t.end = e;
    t.text = std::move(text);
    out.push_back(std::move(t));
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t b = i;
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      push(Tok::Comment, b, i, std::string(s.substr(b, i - b)));
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) {
        push(Tok::Error, b, n, "unterminated comment");
        break;
      }
      i = e + 2;
      push(Tok::Comment, b, i, std::string(s.substr(b, i - b)));
      continue;
    }
    if (c == '\'' || c == '"') {
      const char q = static_cast<char>(c);
      std::string text;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == q) {
          if (i + 1 < n && s[i + 1] == q) {
            text += q;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        text += s[i++];
      }
      if (!closed) {
        push(Tok::Error, b, n, "unterminated quote");
        break;
      }
      push(q == '\'' ? Tok::String : Tok::QuotedIdent, b, i, std::move(text));
      continue;
    }
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      // "1..10" is a range in a FOR loop, not a decimal.
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      push(Tok::Number, b, i, std::string(s.substr(b, i - b)));
      continue;
    }
    if (IdentStart(c)) {
      while (i < n && IdentChar(static_cast<unsigned char>(s[i]))) ++i;
      push(Tok::Ident, b, i, std::string(s.substr(b, i - b)));
      continue;
    }
    if (c == ':' && i + 1 < n) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d == '"') {
        std::size_t e = s.find('"', i + 2);
        if (e == std::string_view::npos) {
          push(Tok::Error, b, n, "unterminated quote");
          break;
        }
        push(Tok::Bind, b, e + 1, std::string(s.substr(i + 2, e - i - 2)));
        out.back().quoted_bind = true;
        i = e + 1;
        continue;
      }
      if (IdentChar(d) && d != '$' && d != '#') {
        i += 1;
        while (i < n && IdentChar(static_cast<unsigned char>(s[i]))) ++i;
        push(Tok::Bind, b, i, UpperAscii(s.substr(b + 1, i - b - 1)));
        continue;
      }
    }
    static const char* kTwo[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", ".."};
    bool two = false;
    if (i + 1 < n) {
      for (const char* op : kTwo) {
        if (s[i] == op[0] && s[i + 1] == op[1]) {
          push(Tok::Op, b, i + 2, op);
          i += 2;
          two = true;
          break;
        }
      }
    }
    if (two) continue;
    push(Tok::Op, b, i + 1, std::string(1, static_cast<char>(c)));
    ++i;
  }
  Token end;
  end.kind = Tok::End;
  end.begin = end.end = n;
  out.push_back(end);
  return out;
}

}  // namespace orv::db
