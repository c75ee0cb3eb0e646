#include "erp/host/console_args.h"

#include <algorithm>
#include <charconv>

#include "platform/base/wall_clock.h"

namespace orv::erp::console {
namespace {

bool IsFlag(const std::string& a) { return a.rfind("--", 0) == 0; }

// Walks the arguments after the database path.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& args) : args_(args) {}
  bool done() const { return i_ >= args_.size(); }
  const std::string& Next() { return args_[i_++]; }
  // The value of `flag`; false (with the error set) when it is missing or is itself a flag.
  bool Value(const std::string& flag, std::string& out) {
    if (done() || IsFlag(args_[i_])) return Fail("the flag " + flag + " needs a value");
    out = args_[i_++];
    return true;
  }
  // A flag that takes one value, given once.
  bool Once(const std::string& flag, std::string& out) {
    if (!out.empty()) return Fail("the flag " + flag + " is given twice");
    if (!Value(flag, out)) return false;
    if (out.empty()) return Fail("the flag " + flag + " needs a value");
    return true;
  }
  bool Pair(const std::string& flag, std::vector<std::pair<std::string, std::string>>& out) {
    std::string v;
    if (!Value(flag, v)) return false;
    const std::size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0) return Fail("the flag " + flag + " needs NAME=VALUE, not \"" + v + "\"");
    out.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    return true;
  }
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  std::string error;

 private:
  const std::vector<std::string>& args_;
  std::size_t i_ = 2;
};

Parsed Refuse(std::string why) { return Parsed{std::nullopt, std::move(why)}; }

// "--clock-offset HOURS": an optional sign, digits with at most one '.', within a year.
std::optional<double> Horas(const std::string& text) {
  const std::size_t sinal = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::string numero = text.substr(sinal);
  if (numero.empty() || numero.find_first_not_of("0123456789.") != std::string::npos ||
      std::count(numero.begin(), numero.end(), '.') > 1 || numero == ".")
    return std::nullopt;
  double horas = 0;
  const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), horas);
  if (erro != std::errc() || fim != numero.data() + numero.size() || horas > 24 * 366) return std::nullopt;
  return text[0] == '-' ? -horas : horas;
}

}  // namespace

std::optional<std::vector<std::int64_t>> OrderIds(const std::string& list) {
  std::vector<std::int64_t> ids;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string id = list.substr(start, end - start);
    if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(id.data(), id.data() + id.size(), v);
    ids.push_back(v);
    start = end + 1;
  }
  return ids;
}

Parsed Parse(const std::vector<std::string>& args) {
  if (args.empty()) return Refuse("no command");
  Command c;
  const std::string& name = args[0];
  if (name == "init") c.kind = Command::Kind::Init;
  else if (name == "sql") c.kind = Command::Kind::Sql;
  else if (name == "user") c.kind = Command::Kind::User;
  else if (name == "run") c.kind = Command::Kind::Run;
  else if (name == "print") c.kind = Command::Kind::Print;
  else if (name == "copy") c.kind = Command::Kind::Copy;
  else if (name == "gui") c.kind = Command::Kind::Gui;
  else if (name == "secret") c.kind = Command::Kind::Secret;
  else return Refuse("unknown command \"" + name + "\"");
  // A secret to seal comes on standard input; the command takes no database and no argument.
  if (c.kind == Command::Kind::Secret) {
    if (args.size() > 1) return Refuse("secret takes no argument (the secret on standard input)");
    return Parsed{std::move(c), {}};
  }
  if (args.size() < 2 || args[1].empty() || IsFlag(args[1])) return Refuse(name + " needs the database's path first");
  c.db = args[1];

  Reader r(args);
  std::string orders, offset;
  while (!r.done()) {
    const std::string& a = r.Next();
    bool ok = true;
    if (a == "--today") {
      ok = r.Once(a, c.today);
    } else if (!IsFlag(a)) {
      if (c.kind == Command::Kind::Sql) c.statements.push_back(a);
      else if (c.kind == Command::Kind::User && c.user.empty() && !a.empty()) c.user = a;
      else if (c.kind == Command::Kind::Copy && c.target.empty() && !a.empty()) c.target = a;
      else ok = r.Fail("unexpected argument \"" + a + "\"");
    } else if (c.kind == Command::Kind::Init && a == "--demo" && !c.demo) {
      c.demo = true;
    } else if ((c.kind == Command::Kind::Init || c.kind == Command::Kind::Copy || c.kind == Command::Kind::User) &&
               a == "--shared-accounts" && !c.shared_accounts) {
      c.shared_accounts = true;
    } else if (c.kind == Command::Kind::Sql && a == "--user") {
      ok = r.Once(a, c.user);
    } else if (c.kind == Command::Kind::Sql && a == "--password-stdin" && !c.password_stdin) {
      c.password_stdin = true;
    } else if (c.kind == Command::Kind::Gui) {
      std::string v;
      if (a == "--user") ok = r.Once(a, c.user);
      else if (a == "--language") ok = r.Once(a, c.language);
      else if (a == "--library" && (ok = r.Once(a, v))) c.libraries.push_back(v);
      else if (a != "--library") ok = r.Fail("unknown flag " + a);
    } else if (c.kind == Command::Kind::Run || c.kind == Command::Kind::Print) {
      if (a == "--library") ok = r.Once(a, c.library);
      else if (a == "--trace") ok = r.Once(a, c.trace);
      else if (a == "--user") ok = r.Once(a, c.user);
      else if (a == "--password-stdin" && !c.password_stdin) c.password_stdin = true;
      else if (c.kind == Command::Kind::Run && a == "--language") ok = r.Once(a, c.language);
      else if (c.kind == Command::Kind::Run && a == "--call") ok = r.Once(a, c.call);
      else if (c.kind == Command::Kind::Run && a == "--script") ok = r.Once(a, c.script);
      else if (c.kind == Command::Kind::Run && a == "--modal" && !c.modal) c.modal = true;
      else if (c.kind == Command::Kind::Run && a == "--gui" && !c.gui) c.gui = true;
      else if (c.kind == Command::Kind::Run && a == "--handover") ok = r.Pair(a, c.handover);
      else if (c.kind == Command::Kind::Run && a == "--clock-offset") ok = r.Once(a, offset);
      else if (c.kind == Command::Kind::Print && a == "--export") ok = r.Once(a, c.export_name);
      else if (c.kind == Command::Kind::Print && a == "--orders") ok = r.Once(a, orders);
      else if (c.kind == Command::Kind::Print && a == "--set") ok = r.Pair(a, c.sets);
      else if (c.kind == Command::Kind::Print && a == "--pdf") ok = r.Once(a, c.pdf);
      else if (c.kind == Command::Kind::Print && a == "--no-fonts" && !c.no_fonts) c.no_fonts = true;
      else if (c.kind == Command::Kind::Print && a == "--show") {
        std::string v;
        ok = r.Value(a, v);
        if (ok) c.shows.push_back(v);
      } else {
        ok = r.Fail("unknown flag " + a);
      }
    } else {
      ok = r.Fail("unknown flag " + a);
    }
    if (!ok) return Refuse(r.error);
  }
  if (!c.today.empty() && !base::ParseIsoDay(c.today))
    return Refuse("--today expects YYYY-MM-DD, a real date, not \"" + c.today + "\"");
  switch (c.kind) {
    case Command::Kind::User:
      if (c.user.empty()) return Refuse("user needs the account's name");
      break;
    case Command::Kind::Copy:
      if (c.target.empty()) return Refuse("copy needs the target database after the source");
      break;
    case Command::Kind::Gui:
    case Command::Kind::Run:
      if (c.kind == Command::Kind::Run && (c.library.empty() || c.call.empty()))
        return Refuse("run needs --library and --call");
      if (!c.language.empty() && c.language != "1" && c.language != "2" && c.language != "3")
        return Refuse("--language expects N: 1 Portuguese, 2 Spanish or 3 English, not \"" + c.language + "\"");
      if (!offset.empty()) {
        c.clock_offset = Horas(offset);
        if (!c.clock_offset)
          return Refuse("--clock-offset expects HOURS, a number of hours from -8784 to 8784 (as 3.5 or -2), not \"" +
                        offset + "\"");
      }
      break;
    case Command::Kind::Print:
      if (c.library.empty() || c.export_name.empty()) return Refuse("print needs --library and --export");
      if (!orders.empty()) {
        auto ids = OrderIds(orders);
        if (!ids) return Refuse("--orders expects ID,..., order ids (digits) separated by commas, not \"" + orders + "\"");
        c.orders = std::move(*ids);
      }
      break;
    default:
      break;
  }
  return Parsed{std::move(c), {}};
}

}  // namespace orv::erp::console
