#include "platform/db/plsql_exec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "platform/base/utf8.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/oracle_number.h"
#include "platform/db/routines.h"
#include "platform/db/plsql.h"

namespace orv::db::plsql {
namespace {

// Statements and loop turns one block may run: a runaway loop is cancelled, not left spinning.
// Writing a value costs a step per kBytesPerStep bytes, so that a loop growing a text is
// cancelled too.
constexpr long kMaxSteps = 2'000'000;
constexpr std::size_t kBytesPerStep = 64;
constexpr std::size_t kMaxFastText = 32767;  // longer results of || are left to the database

// Errors no handler of the block may catch: what Oracle finds while compiling, and the
// engine's cancel of a runaway block.
class Fatal : public DbError {
 public:
  using DbError::DbError;
};

// RAISE of an exception the block declared without a code.
class UserError : public DbError {
 public:
  explicit UserError(int id) : DbError(1, "User-Defined Exception"), id_(id) {}
  int id() const { return id_; }

 private:
  int id_;
};

const char* PredefinedText(int code) {
  switch (code) {
    case ora::kNoDataFound: return "no data found";
    case ora::kTooManyRows: return "exact fetch returns more than requested number of rows";
    case ora::kDivisorZero: return "divisor is equal to zero";
    case ora::kUniqueConstraint: return "unique constraint (.) violated";
    case ora::kValueError: return "PL/SQL: numeric or value error";
    case ora::kInvalidNumber: return "invalid number";
    case 1001: return "invalid cursor";
    case 6511: return "PL/SQL: cursor already open";
    case 6501: return "PL/SQL: program error";
    case 6500: return "PL/SQL: storage error";
    case 6592: return "CASE not found while executing CASE statement";
    default: return "";
  }
}

DbError ValueError(const char* detail = nullptr) {
  std::string text = "PL/SQL: numeric or value error";
  if (detail) text += std::string(": ") + detail;
  return DbError(ora::kValueError, text);
}

Value NumberValue(double v) {
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15) return Value::Integer(static_cast<std::int64_t>(v));
  return Value::Float(v);
}

bool Truth(const Value& v) { return !v.is_null() && v.as_double() != 0; }
Value Bool(bool b) { return Value::Integer(b ? 1 : 0); }

enum class Flow { Normal, Exit, Continue, Return };
struct Jump {
  Flow flow = Flow::Normal;
  const std::string* label = nullptr;
};

class Interpreter {
 public:
  Interpreter(BlockHost& s, const Program& p, Params& binds, Transaction& tx, std::set<std::string>& assigned)
      : s_(s), p_(p), binds_(binds), tx_(tx), assigned_(assigned), values_(p.slots.size()),
        fields_(p.slots.size()) {}

  void Run() { RunBlock(*p_.top); }

 private:
  struct Active {
    std::exception_ptr err;
    int sqlcode = 0;
    std::string message;
  };
  using Fields = std::vector<std::pair<std::string, Value>>;

  void Step() {
    if (++steps_ > kMaxSteps)
      throw Fatal(6501, "PL/SQL: program error: the block was stopped after " + std::to_string(kMaxSteps) +
                            " statements and loop turns (a loop that never ends?)");
  }

  // ---- values ----------------------------------------------------------------------------
  Value Read(const Ref& r) {
    switch (r.kind) {
      case Ref::K::Var: return values_[static_cast<std::size_t>(r.slot)];
      case Ref::K::Field: {
        const Fields& f = fields_[static_cast<std::size_t>(r.slot)];
        for (const auto& [name, v] : f)
          if (EqualsNoCase(name, r.name)) return v;
        if (f.empty()) return Value::Null();  // a %ROWTYPE record nothing filled yet
        throw Fatal(ora::kPlsqlError, "PLS-00302: component '" + r.name + "' must be declared");
      }
      case Ref::K::Bind: {
        const Param* b = binds_.Find(r.name);
        if (!b) throw DbError(1008, "not all variables bound");
        return b->value;
      }
      case Ref::K::SqlFound: return sql_used_ ? Bool(rowcount_ > 0) : Value::Null();
      case Ref::K::SqlNotFound: return sql_used_ ? Bool(rowcount_ == 0) : Value::Null();
      case Ref::K::SqlRowCount: return sql_used_ ? Value::Integer(rowcount_) : Value::Null();
      case Ref::K::SqlIsOpen: return Bool(false);
      case Ref::K::SqlCode: return Value::Integer(active_.empty() ? 0 : active_.back().sqlcode);
      case Ref::K::SqlErrm:
        return Value::Text(active_.empty() ? "ORA-0000: normal, successful completion" : active_.back().message);
    }
    return Value::Null();
  }

  void Write(const Target& t, Value v) {
    if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob) {
      const std::size_t bytes = v.kind() == Value::Kind::Text ? v.text_view().size() : v.as_blob().size();
      steps_ += static_cast<long>(bytes / kBytesPerStep);
      Step();
    }
    switch (t.ref.kind) {
      case Ref::K::Var: {
        const SlotInfo& info = p_.slots[static_cast<std::size_t>(t.ref.slot)];
        if (info.type.kind == TypeSpec::K::Record)
          throw Fatal(ora::kPlsqlError, "PLS-00382: expression is of wrong type");
        Value c = Coerce(std::move(v), info.type);
        if (info.not_null && c.is_null()) throw ValueError();
        values_[static_cast<std::size_t>(t.ref.slot)] = std::move(c);
        return;
      }
      case Ref::K::Field: {
        Fields& f = fields_[static_cast<std::size_t>(t.ref.slot)];
        for (auto& [name, old] : f)
          if (EqualsNoCase(name, t.ref.name)) {
            old = std::move(v);
            return;
          }
        f.emplace_back(t.ref.name, std::move(v));
        return;
      }
      case Ref::K::Bind: {
        if (Param* b = binds_.Find(t.ref.name)) b->value = std::move(v);
        else binds_.Set(t.ref.name, std::move(v), ParamDir::Out);
        assigned_.insert(UpperAscii(t.ref.name));
        return;
      }
      default: throw Fatal(ora::kPlsqlError, "PLS-00363: expression cannot be used as an assignment target");
    }
  }

  // Assignment converts to the declared type the way Oracle does, or raises VALUE_ERROR.
  Value Coerce(Value v, const TypeSpec& t) {
    if (v.is_null()) return v;
    switch (t.kind) {
      case TypeSpec::K::Any:
      case TypeSpec::K::Record: return v;
      case TypeSpec::K::Boolean:
        if (!v.is_number()) throw ValueError();
        return Bool(v.as_double() != 0);
      case TypeSpec::K::Number:
      case TypeSpec::K::Integer: {
        double d;
        if (v.is_number()) {
          d = v.as_double();
        } else if (v.kind() == Value::Kind::Text) {
          d = TextToNumber(v);
        } else {
          throw ValueError();
        }
        if (t.kind == TypeSpec::K::Integer) return NumberValue(std::round(d));
        if (t.has_scale) {
          const double f = std::pow(10.0, t.scale);
          d = std::round(d * f) / f;
        }
        if (t.precision > 0 && std::fabs(d) >= std::pow(10.0, t.precision - (t.has_scale ? t.scale : 0)))
          throw ValueError("number precision too large");
        if (v.kind() == Value::Kind::Integer && !t.has_scale) return v;
        return NumberValue(d);
      }
      case TypeSpec::K::Text:
      case TypeSpec::K::Char: {
        if (v.kind() == Value::Kind::Blob) throw ValueError();
        if (v.kind() != Value::Kind::Text)
          v = Value::Text(v.kind() == Value::Kind::Date ? DateText(v) : CellText(v));
        const std::string_view text = v.text_view();
        const std::size_t max = static_cast<std::size_t>(t.length);
        if (max == 0 || (t.kind == TypeSpec::K::Text && text.size() <= max)) return v;
        const auto len = static_cast<std::size_t>(base::utf8::Length(text));
        if (len > max) throw ValueError("character string buffer too small");
        if (t.kind == TypeSpec::K::Text || len == max) return v;
        return Value::Text(std::string(text) + std::string(max - len, ' '));
      }
      case TypeSpec::K::Date: {
        if (v.kind() == Value::Kind::Date) return v;
        if (v.is_number()) return Value::Date(v.as_double());
        if (v.kind() != Value::Kind::Text) throw ValueError();
        // Text to date follows the session's NLS_DATE_FORMAT: the database's TO_DATE knows it.
        Params p{{"ORV_1", v}};
        const Value d = First("SELECT TO_DATE(:ORV_1) FROM DUAL", p);
        return d.is_null() ? d : Value::Date(d.as_double());
      }
      case TypeSpec::K::Blob:
        if (v.kind() == Value::Kind::Blob) return v;
        if (v.kind() == Value::Kind::Text) {
          const std::string s = v.as_text();
          return Value::Bytes(BlobData(s.begin(), s.end()));
        }
        throw ValueError();
    }
    return v;
  }

  // ---- expressions -----------------------------------------------------------------------
  Params ParamsFor(const SqlText& sql) {
    Params p;
    for (const std::string& name : sql.binds)
      if (const Param* b = binds_.Find(name)) p.Set(name, b->value);
    for (const auto& [bind, ref] : sql.refs) p.Set(bind, Read(ref));
    return p;
  }

  // The text to run with `p`. A bind holding a date stands as CAST(:B AS DATE), which the
  // translator types as DATE, so that TRUNC, + 1 or TO_CHAR treat it as Oracle does. Returns
  // sql.text itself when no bind holds a date.
  static const std::string& TextFor(const SqlText& sql, const Params& p, std::string& buf) {
    auto is_date = [&](const SqlText::Place& place) {
      const Param* b = p.Find(place.bind);
      return b && b->value.kind() == Value::Kind::Date;
    };
    if (std::none_of(sql.places.begin(), sql.places.end(), is_date)) return sql.text;
    buf.clear();
    std::size_t at = 0;
    for (const SqlText::Place& place : sql.places) {
      if (!is_date(place)) continue;
      buf.append(sql.text, at, place.pos - at);
      buf += "CAST(";
      buf.append(sql.text, place.pos, place.len);
      buf += " AS DATE)";
      at = place.pos + place.len;
    }
    buf.append(sql.text, at);
    return buf;
  }

  Value Eval(const Expr& e) {
    if (e.fast)
      if (std::optional<Value> v = Fast(*e.fast)) return std::move(*v);
    if (e.call) return CallFunction(*e.call);
    const Params p = ParamsFor(e.sql);
    std::string buf;
    const std::string& text = TextFor(e.sql, p, buf);
    std::string typed;
    if (&text != &e.sql.text) typed = e.condition ? ConditionQuery(text) : ValueQuery(text);
    const std::string& query = !typed.empty() ? typed : e.condition ? e.cond_query : e.value_query;
    try {
      return First(query, p);
    } catch (const DbError& err) {
      // PL/SQL converts a text to a number itself: one that is no number is VALUE_ERROR there,
      // where SQL says INVALID_NUMBER.
      if (err.code() == ora::kInvalidNumber) throw ValueError("character to number conversion error");
      throw;
    }
  }

  // The first column of the first row, Null without one.
  Value First(std::string_view query, const Params& p) {
    BlockRows r = s_.Fetch(query, p, 1);
    if (r.rows.empty() || r.rows[0].empty()) return Value::Null();
    return std::move(r.rows[0][0]);
  }

  // Text to number as the database's TO_NUMBER reads it (NLS decimal separator); in PL/SQL a
  // text that is no number is VALUE_ERROR.
  double TextToNumber(const Value& v) {
    const Params p{{"ORV_1", v}};
    try {
      BlockRows r = s_.Fetch("SELECT TO_NUMBER(:ORV_1) FROM DUAL", p, 1);
      if (!r.rows.empty() && !r.rows[0].empty()) return r.rows[0][0].as_double();
    } catch (const DbError& e) {
      if (e.code() != ora::kInvalidNumber) throw;
    }
    throw ValueError("character to number conversion error");
  }

  // A date as text, in the session's NLS_DATE_FORMAT.
  std::string DateText(const Value& v) {
    const Params p{{"ORV_1", v}};
    return First("SELECT TO_CHAR(CAST(:ORV_1 AS DATE)) FROM DUAL", p).as_text();
  }

  bool Condition(const Expr& e) { return Truth(Eval(e)); }

  // nullopt: C++ cannot tell what Oracle would (text comparisons, conversions); ask the database.
  std::optional<Value> Fast(const Node& n) {
    switch (n.kind) {
      case Node::K::Literal: return n.literal;
      case Node::K::Ref: return Read(n.ref);
      case Node::K::Not: {
        std::optional<Value> a = Fast(*n.kids[0]);
        if (!a) return std::nullopt;
        if (a->is_null()) return Value::Null();
        return Bool(!Truth(*a));
      }
      case Node::K::And:
      case Node::K::Or: {
        // Three-valued, and short-circuit as PL/SQL evaluates it.
        const bool is_and = n.kind == Node::K::And;
        std::optional<Value> a = Fast(*n.kids[0]);
        if (!a) return std::nullopt;
        if (!a->is_null() && Truth(*a) != is_and) return Bool(!is_and);
        std::optional<Value> b = Fast(*n.kids[1]);
        if (!b) return std::nullopt;
        if (!b->is_null() && Truth(*b) != is_and) return Bool(!is_and);
        if (a->is_null() || b->is_null()) return Value::Null();
        return Bool(is_and);
      }
      case Node::K::IsNull: {
        std::optional<Value> a = Fast(*n.kids[0]);
        if (!a) return std::nullopt;
        return Bool(a->is_null() != n.negated);
      }
      case Node::K::Compare: {
        std::optional<Value> a = Fast(*n.kids[0]);
        std::optional<Value> b = a ? Fast(*n.kids[1]) : std::nullopt;
        if (!a || !b) return std::nullopt;
        if (a->is_null() || b->is_null()) return Value::Null();
        int c;
        if (a->is_number() && b->is_number()) {
          if (a->kind() == Value::Kind::Integer && b->kind() == Value::Kind::Integer)
            c = a->as_integer() < b->as_integer() ? -1 : a->as_integer() > b->as_integer();
          else
            c = a->as_double() < b->as_double() ? -1 : a->as_double() > b->as_double();
        } else if (a->kind() == Value::Kind::Date && b->kind() == Value::Kind::Date) {
          c = a->as_date() < b->as_date() ? -1 : a->as_date() > b->as_date();
        } else {
          return std::nullopt;
        }
        const std::string& op = n.op;
        return Bool(op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0
                    : op == "<=" ? c <= 0 : c >= 0);
      }
      case Node::K::Arith: {
        std::optional<Value> a = Fast(*n.kids[0]);
        std::optional<Value> b = a ? Fast(*n.kids[1]) : std::nullopt;
        if (!a || !b) return std::nullopt;
        if (a->is_null() || b->is_null()) {
          if ((a->is_null() || a->is_number()) && (b->is_null() || b->is_number())) return Value::Null();
          return std::nullopt;
        }
        if (!a->is_number() || !b->is_number()) return std::nullopt;
        const char op = n.op[0];
        if (a->kind() == Value::Kind::Integer && b->kind() == Value::Kind::Integer) {
          long long r;
          const long long x = a->as_integer(), y = b->as_integer();
          const bool overflow = op == '+' ? __builtin_add_overflow(x, y, &r)
                                : op == '-' ? __builtin_sub_overflow(x, y, &r)
                                            : __builtin_mul_overflow(x, y, &r);
          if (!overflow) return Value::Integer(r);
        }
        const double x = a->as_double(), y = b->as_double();
        return NumberValue(NormalizeNumber(op == '+' ? x + y : op == '-' ? x - y : x * y));
      }
      case Node::K::Concat: {
        std::string out;
        for (const auto& k : n.kids) {
          std::optional<Value> v = Fast(*k);
          if (!v) return std::nullopt;
          switch (v->kind()) {
            case Value::Kind::Null: break;
            case Value::Kind::Integer:
            case Value::Kind::Float: out += CellText(*v); break;
            case Value::Kind::Text: out += v->text_view(); break;
            default: return std::nullopt;
          }
        }
        if (out.size() > kMaxFastText) return std::nullopt;
        return Value::Text(std::move(out));
      }
    }
    return std::nullopt;
  }

  // ---- calls -----------------------------------------------------------------------------
  std::vector<Value> Arguments(const CallSpec& c) {
    std::vector<Value> args(c.sig.params.size());
    for (std::size_t j = 0; j < args.size(); ++j) {
      const RoutineParam& param = c.sig.params[j];
      const int a = c.arg_of_param[j];
      if (a < 0) args[j] = param.default_value;
      else if (param.mode != ParamDir::Out) args[j] = Eval(*c.args[static_cast<std::size_t>(a)].value);
    }
    return args;
  }

  Value CallFunction(const CallSpec& c) {
    std::vector<Value> args = Arguments(c);
    Value v = s_.CallRoutine(c.sig.name, args);
    WriteOuts(c, args);
    return v;
  }

  void WriteOuts(const CallSpec& c, const std::vector<Value>& args) {
    for (std::size_t j = 0; j < args.size(); ++j) {
      const int a = c.arg_of_param[j];
      if (a >= 0 && c.sig.params[j].mode != ParamDir::In)
        Write(*c.args[static_cast<std::size_t>(a)].target, args[j]);
    }
  }

  void Call(const CallSpec& c) {
    switch (c.builtin) {
      case CallSpec::Builtin::Output: return;
      case CallSpec::Builtin::RaiseApplicationError: {
        const Value code = Eval(*c.args[0].value);
        const Value text = Eval(*c.args[1].value);
        const double n = code.is_number() ? code.as_double() : code.is_null() ? 0 : TextToNumber(code);
        if (code.is_null() || n != std::trunc(n) || n > -20000 || n < -20999)
          throw DbError(21000, "error number argument to raise_application_error of " +
                                   (code.is_null() ? std::string() : NumberToText(n)) + " is out of range");
        throw DbError(static_cast<int>(-n), text.kind() == Value::Kind::Date ? DateText(text) : CellText(text));
      }
      case CallSpec::Builtin::None: break;
    }
    std::vector<Value> args = Arguments(c);
    s_.CallRoutine(c.sig.name, args);
    WriteOuts(c, args);
  }

  // ---- statements ------------------------------------------------------------------------
  Jump RunBlock(const Block& b) {
    // Declarations run before the block's handlers are in force.
    for (const VarDecl& d : b.vars) {
      values_[static_cast<std::size_t>(d.slot)] = Value::Null();
      fields_[static_cast<std::size_t>(d.slot)].clear();
      if (d.init) {
        Target t;
        t.ref.slot = d.slot;
        Write(t, Eval(*d.init));
      }
    }
    const Handler* h = nullptr;
    Active active;
    try {
      return RunList(b.body);
    } catch (const Fatal&) {
      throw;
    } catch (const DbError& e) {
      const auto* user = dynamic_cast<const UserError*>(&e);
      h = Match(b, e, user);
      if (!h) throw;
      active.err = std::current_exception();
      active.sqlcode = user ? 1 : e.code() == ora::kNoDataFound ? 100 : -e.code();
      active.message = user ? std::string(e.text()) : std::string(e.what());
    }
    active_.push_back(std::move(active));
    try {
      Jump j = RunList(h->body);
      active_.pop_back();
      return j;
    } catch (...) {
      active_.pop_back();
      throw;
    }
  }

  static const Handler* Match(const Block& b, const DbError& e, const UserError* user) {
    for (const Handler& h : b.handlers) {
      if (user ? std::find(h.user_ids.begin(), h.user_ids.end(), user->id()) != h.user_ids.end()
               : std::find(h.codes.begin(), h.codes.end(), e.code()) != h.codes.end())
        return &h;
    }
    for (const Handler& h : b.handlers)
      if (h.others) return &h;
    return nullptr;
  }

  Jump RunList(const StmtList& list) {
    for (const StmtP& s : list) {
      Jump j = RunStmt(*s);
      if (j.flow != Flow::Normal) return j;
    }
    return {};
  }

  // After one turn of `loop`: true when the loop ends, with what it passes on in `out`.
  static bool LeaveLoop(const Stmt& loop, const Jump& j, Jump& out) {
    if (j.flow == Flow::Normal) return false;
    const bool mine = j.flow != Flow::Return && (j.label->empty() || *j.label == loop.label);
    if (!mine) {
      out = j;
      return true;
    }
    out = {};
    return j.flow == Flow::Exit;
  }

  Jump RunStmt(const Stmt& s) {
    Step();
    switch (s.kind) {
      case Stmt::K::Null: return {};
      case Stmt::K::Assign: Write(s.target, Eval(*s.value)); return {};
      case Stmt::K::If:
        for (std::size_t i = 0; i < s.conds.size(); ++i)
          if (Condition(*s.conds[i])) return RunList(s.branches[i]);
        return s.body.empty() ? Jump{} : RunList(s.body);
      case Stmt::K::Loop:
      case Stmt::K::While: {
        Jump out;
        while (s.kind == Stmt::K::Loop || Condition(*s.conds[0])) {
          Step();
          if (LeaveLoop(s, RunList(s.body), out)) break;
        }
        return out;
      }
      case Stmt::K::ForRange: return RunForRange(s);
      case Stmt::K::ForQuery: return RunForQuery(s);
      case Stmt::K::Exit:
      case Stmt::K::Continue:
        if (!s.conds.empty() && !Condition(*s.conds[0])) return {};
        return Jump{s.kind == Stmt::K::Exit ? Flow::Exit : Flow::Continue, &s.label};
      case Stmt::K::Block: return RunBlock(*s.block);
      case Stmt::K::SelectInto: SelectInto(s); return {};
      case Stmt::K::Dml: {
        Params p = ParamsFor(s.sql);
        std::string buf;
        rowcount_ = s_.Execute(TextFor(s.sql, p, buf), p);
        sql_used_ = true;
        return {};
      }
      case Stmt::K::Commit: tx_.Commit(); return {};
      case Stmt::K::Rollback: tx_.Rollback(); return {};
      case Stmt::K::Raise:
        if (s.raise_user) throw UserError(s.raise_user);
        if (s.raise_code) throw DbError(s.raise_code, PredefinedText(s.raise_code));
        if (active_.empty()) throw Fatal(ora::kPlsqlError, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
        std::rethrow_exception(active_.back().err);
      case Stmt::K::Call: Call(*s.call); return {};
      case Stmt::K::Return: return Jump{Flow::Return, &s.label};
    }
    return {};
  }

  Jump RunForRange(const Stmt& s) {
    auto bound = [&](const Expr& e) {
      const Value v = Coerce(Eval(e), TypeSpec{TypeSpec::K::Number});
      if (v.is_null()) throw ValueError();
      return static_cast<std::int64_t>(std::clamp(std::round(v.as_double()), -1e15, 1e15));
    };
    const std::int64_t lo = bound(*s.lo), hi = bound(*s.hi);
    Jump out;
    for (std::int64_t k = 0; k <= hi - lo; ++k) {
      Step();
      values_[static_cast<std::size_t>(s.slot)] = Value::Integer(s.reverse ? hi - k : lo + k);
      if (LeaveLoop(s, RunList(s.body), out)) break;
    }
    return out;
  }

  Jump RunForQuery(const Stmt& s) {
    // The rows are read before the body runs: Oracle's cursor sees the data as of its open,
    // whatever the body changes.
    BlockRows result;
    {
      const Params p = ParamsFor(s.sql);
      std::string buf;
      result = s_.Fetch(TextFor(s.sql, p, buf), p, 0);
      for (std::size_t i = 0; i < result.rows.size(); ++i) Step();
    }
    const std::vector<std::string>& names = result.names;
    std::vector<std::vector<Value>>& rows = result.rows;
    Jump out;
    Fields& rec = fields_[static_cast<std::size_t>(s.slot)];
    for (std::vector<Value>& row : rows) {
      Step();
      rec.clear();
      for (std::size_t i = 0; i < names.size(); ++i) rec.emplace_back(names[i], std::move(row[i]));
      if (LeaveLoop(s, RunList(s.body), out)) break;
    }
    return out;
  }

  void SelectInto(const Stmt& s) {
    std::vector<std::string> names;
    std::vector<Value> row;
    {
      const Params p = ParamsFor(s.sql);
      std::string buf;
      sql_used_ = true;
      rowcount_ = 0;
      BlockRows r = s_.Fetch(TextFor(s.sql, p, buf), p, 2);
      if (r.rows.empty()) throw DbError(ora::kNoDataFound, PredefinedText(ora::kNoDataFound));
      names = std::move(r.names);
      row = std::move(r.rows[0]);
      rowcount_ = 1;
      if (r.rows.size() > 1) throw DbError(ora::kTooManyRows, PredefinedText(ora::kTooManyRows));
    }
    if (s.into.size() == 1 && s.into[0].ref.kind == Ref::K::Var &&
        p_.slots[static_cast<std::size_t>(s.into[0].ref.slot)].type.kind == TypeSpec::K::Record) {
      Fields& rec = fields_[static_cast<std::size_t>(s.into[0].ref.slot)];
      rec.clear();
      for (std::size_t i = 0; i < names.size(); ++i) rec.emplace_back(names[i], std::move(row[i]));
      return;
    }
    if (s.into.size() != row.size())
      throw Fatal(ora::kPlsqlError, s.into.size() < row.size() ? "PL/SQL: ORA-00913: too many values"
                                                               : "PL/SQL: ORA-00947: not enough values");
    for (std::size_t i = 0; i < row.size(); ++i) Write(s.into[i], row[i]);
  }

  BlockHost& s_;
  const Program& p_;
  Params& binds_;
  Transaction& tx_;
  std::set<std::string>& assigned_;
  std::vector<Value> values_;
  std::vector<Fields> fields_;
  std::vector<Active> active_;  // exceptions whose handlers are running, innermost last
  bool sql_used_ = false;       // SQL% attributes are Null before the first statement
  std::int64_t rowcount_ = 0;
  long steps_ = 0;
};

}  // namespace

void Execute(BlockHost& session, const Program& program, Params& binds, Transaction& tx,
             std::set<std::string>& assigned) {
  Interpreter in(session, program, binds, tx, assigned);
  try {
    in.Run();
  } catch (const UserError&) {
    throw DbError(ora::kUnhandledUserException, "PL/SQL: unhandled user-defined exception");
  } catch (const Fatal& f) {
    throw DbError(f.code(), f.text());
  }
}

}  // namespace orv::db::plsql
