#include "platform/data/filter.h"

#include <cstdlib>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/db/lexer.h"
#include "platform/rtl/format.h"

namespace orv::data {

struct FilterExpression::Node {
  enum class K { And, Or, Not, Compare, IsNull, Field, Const };
  K kind = K::Const;
  std::unique_ptr<Node> a, b;
  std::string op;        // Compare
  bool negated = false;  // IsNull
  std::string name;      // Field
  int slot = -1;
  TFieldType type = ftUnknown;
  rtl::Variant value = rtl::Variant::Null();  // Const
};

namespace {

using Node = FilterExpression::Node;
using NodeP = std::unique_ptr<Node>;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {
    for (db::Token& t : db::Tokenize(text))
      if (t.kind != db::Tok::Comment) toks_.push_back(std::move(t));
  }

  NodeP Parse() {
    NodeP n = Or();
    if (!Peek().is(db::Tok::End)) Fail();
    return n;
  }

 private:
  [[noreturn]] void Fail() const { DatabaseError("Invalid filter expression: " + std::string(text_)); }
  const db::Token& Peek() const { return toks_[pos_]; }
  const db::Token& Take() {
    const db::Token& t = toks_[pos_];
    if (!t.is(db::Tok::End)) ++pos_;
    return t;
  }
  bool TakeKw(std::string_view kw) {
    if (Peek().is_kw(kw)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool TakeOp(std::string_view op) {
    if (Peek().is_op(op)) {
      ++pos_;
      return true;
    }
    return false;
  }
  static NodeP Make(Node::K kind, NodeP a, NodeP b = nullptr) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  NodeP Or() {
    NodeP n = And();
    while (TakeKw("OR")) n = Make(Node::K::Or, std::move(n), And());
    return n;
  }
  NodeP And() {
    NodeP n = Not();
    while (TakeKw("AND")) n = Make(Node::K::And, std::move(n), Not());
    return n;
  }
  NodeP Not() {
    if (TakeKw("NOT")) return Make(Node::K::Not, Not());
    return Factor();
  }
  NodeP Factor() {
    if (TakeOp("(")) {
      NodeP n = Or();
      if (!TakeOp(")")) Fail();
      return n;
    }
    NodeP left = Operand();
    if (TakeKw("IS")) {
      NodeP n = Make(Node::K::IsNull, std::move(left));
      n->negated = TakeKw("NOT");
      if (!TakeKw("NULL")) Fail();
      return n;
    }
    static const char* kOps[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
    for (const char* op : kOps) {
      if (TakeOp(op)) {
        NodeP n = Make(Node::K::Compare, std::move(left), Operand());
        n->op = std::string(op) == "!=" ? "<>" : op;
        return n;
      }
    }
    // A lone operand is true when it reads as true.
    return left;
  }
  NodeP Operand() {
    auto n = std::make_unique<Node>();
    const db::Token& t = Take();
    switch (t.kind) {
      case db::Tok::String:
        n->value = rtl::Variant(t.text);
        return n;
      case db::Tok::Number:
        n->value = rtl::Variant(std::strtod(t.text.c_str(), nullptr));
        return n;
      case db::Tok::QuotedIdent:
        n->kind = Node::K::Field;
        n->name = t.text;
        return n;
      case db::Tok::Ident:
        if (t.is_kw("NULL")) return n;
        if (t.is_kw("TRUE") || t.is_kw("FALSE")) {
          n->value = rtl::Variant(t.is_kw("TRUE"));
          return n;
        }
        if (t.is_kw("AND") || t.is_kw("OR") || t.is_kw("NOT") || t.is_kw("IS")) Fail();
        n->kind = Node::K::Field;
        n->name = t.text;
        return n;
      case db::Tok::Op:
        if (t.text == "-" && Peek().is(db::Tok::Number)) {
          n->value = rtl::Variant(-std::strtod(Take().text.c_str(), nullptr));
          return n;
        }
        if (t.text == "[") {
          const std::size_t begin = t.end;
          while (!Peek().is(db::Tok::End) && !Peek().is_op("]")) Take();
          if (!Peek().is_op("]")) Fail();
          n->kind = Node::K::Field;
          n->name = rtl::Trim(text_.substr(begin, Take().begin - begin));
          return n;
        }
        break;
      default:
        break;
    }
    Fail();
  }

  std::string_view text_;
  std::vector<db::Token> toks_;
  std::size_t pos_ = 0;
};

bool IsNullish(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

struct Eval {
  const rtl::Variant* values;
  bool case_insensitive;
  bool partial;

  const rtl::Variant& ValueOf(const Node& n) const {
    return n.kind == Node::K::Field ? values[n.slot] : n.value;
  }

  bool Truth(const Node& n) const {
    switch (n.kind) {
      case Node::K::And:
        return Truth(*n.a) && Truth(*n.b);
      case Node::K::Or:
        return Truth(*n.a) || Truth(*n.b);
      case Node::K::Not:
        return !Truth(*n.a);
      case Node::K::IsNull:
        return IsNullish(ValueOf(*n.a)) != n.negated;
      case Node::K::Compare:
        return Compare(n);
      case Node::K::Field:
      case Node::K::Const: {
        const rtl::Variant& v = ValueOf(n);
        if (IsNullish(v)) return false;
        try {
          return v.AsBoolean();
        } catch (const rtl::Exception&) {
          return false;
        }
      }
    }
    return false;
  }

  static bool Apply(const std::string& op, int cmp) {
    if (op == "=") return cmp == 0;
    if (op == "<>") return cmp != 0;
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    return cmp >= 0;
  }

  static bool IsWildText(const Node& n) {
    return n.kind == Node::K::Const && n.value.IsStr() && !n.value.StringRef().empty() &&
           n.value.StringRef().back() == '*';
  }

  bool Compare(const Node& n) const {
    const rtl::Variant& x = ValueOf(*n.a);
    const rtl::Variant& y = ValueOf(*n.b);
    const bool eq_op = n.op == "=" || n.op == "<>";
    // field = NULL reads as field IS NULL.
    if (eq_op && n.b->kind == Node::K::Const && IsNullish(y)) return IsNullish(x) == (n.op == "=");
    if (eq_op && n.a->kind == Node::K::Const && IsNullish(x)) return IsNullish(y) == (n.op == "=");
    if (IsNullish(x) || IsNullish(y)) return false;
    const bool text = (n.a->kind == Node::K::Field && IsTextType(n.a->type)) ||
                      (n.b->kind == Node::K::Field && IsTextType(n.b->type)) || (x.IsStr() && y.IsStr());
    if (text) {
      std::string s = rtl::VarToStr(x);
      std::string t = rtl::VarToStr(y);
      if (case_insensitive) {
        s = rtl::AnsiUpperCase(s);
        t = rtl::AnsiUpperCase(t);
      }
      if (partial && eq_op && (IsWildText(*n.a) || IsWildText(*n.b))) {
        const bool wild_right = IsWildText(*n.b);
        std::string prefix = wild_right ? t : s;
        prefix.pop_back();
        const std::string& other = wild_right ? s : t;
        const bool match = other.compare(0, prefix.size(), prefix) == 0;
        return match == (n.op == "=");
      }
      const int c = s.compare(t);
      return Apply(n.op, c < 0 ? -1 : (c > 0 ? 1 : 0));
    }
    try {
      const std::partial_ordering o = x <=> y;
      if (o == std::partial_ordering::unordered) return false;
      return Apply(n.op, o < 0 ? -1 : (o > 0 ? 1 : 0));
    } catch (const rtl::Exception&) {
      return false;
    }
  }
};

void BindNode(Node& n, const TDataSet& ds) {
  if (n.kind == Node::K::Field) {
    const TField& f = ds.FieldByName(n.name);
    n.slot = f.Index();
    n.type = f.DataType();
  }
  if (n.a) BindNode(*n.a, ds);
  if (n.b) BindNode(*n.b, ds);
}

}  // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::Parse(std::string_view text) {
  std::unique_ptr<FilterExpression> f(new FilterExpression());
  f->root_ = Parser(text).Parse();
  return f;
}

void FilterExpression::Bind(const TDataSet& dataset) { BindNode(*root_, dataset); }

bool FilterExpression::Matches(const rtl::Variant* values, bool case_insensitive,
                               bool partial_compare) const {
  return Eval{values, case_insensitive, partial_compare}.Truth(*root_);
}

}  // namespace orv::data
