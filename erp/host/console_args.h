#pragma once
// The host console's command line, read into a command or refused. Every argument that starts
// with "--" is a flag: a flag the command does not know, a flag given twice where it takes one
// value, or a flag without its value is an error (a flag is never taken for a statement).
//   init DB [--demo] [--shared-accounts]
//   sql DB [--user NAME] [--password-stdin] STATEMENT...
//   user DB NAME [--shared-accounts]
//   copy DB TARGET [--shared-accounts]
//   secret
//   run DB --library PATH [--user NAME] [--password-stdin] [--language N] [--handover NAME=VALUE ...]
//          --call EXPORT [--modal] [--script FILE] [--clock-offset HOURS] [--trace FILE]
// --language takes 1, 2 or 3; --clock-offset a number of hours (digits, at most one '.', a
// sign) within a year either way.
//   print DB --library PATH --export NAME [--user NAME] [--password-stdin] [--orders ID,...]
//          [--set COMPONENT=VALUE ...] [--show VALUE ...] [--pdf FILE] [--no-fonts] [--trace FILE]
//   gui DB [--library PATH ...] [--user NAME] [--language N]
// run takes --gui too: the screens in windows, the script played on them.
// Every command also takes --today YYYY-MM-DD: the clocks of the host and of the libraries it
// loads stand on that day (the time of day runs on), as the deployment setting ORV_TODAY does.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::erp::console {

struct Command {
  enum class Kind { Init, Sql, User, Run, Print, Gui, Copy, Secret };
  Kind kind = Kind::Sql;
  std::string db;
  bool demo = false;                                          // init
  std::string target;                                         // copy: where to
  std::string user;                                           // sql, run, print, gui: --user; user: NAME
  bool shared_accounts = false;                               // init, copy, user: --shared-accounts
  std::vector<std::string> statements;                        // sql
  std::string library, language, call, script;               // run (library also print)
  std::vector<std::pair<std::string, std::string>> handover;  // run, in the order given
  bool modal = false;                                         // run
  bool password_stdin = false;                                // sql, run, print: the password on stdin
  std::optional<double> clock_offset;                         // run: hours the server is ahead
  std::string export_name;                                    // print
  std::vector<std::int64_t> orders;                           // print: digits only
  std::vector<std::pair<std::string, std::string>> sets;      // print
  std::vector<std::string> shows;                             // print
  std::string pdf;                                            // print
  bool no_fonts = false;                                      // print
  std::string trace;                                          // run, print
  bool gui = false;                                           // run: --gui
  std::vector<std::string> libraries;                         // gui: --library, in the order given
  std::string today;                                          // any: YYYY-MM-DD, checked
};

struct Parsed {
  std::optional<Command> command;
  std::string error;  // why the line is not a command, when command is empty
};

// `args` without the program's name.
Parsed Parse(const std::vector<std::string>& args);

// "12,15": order ids of at most 15 digits each; nullopt for anything else.
std::optional<std::vector<std::int64_t>> OrderIds(const std::string& list);

}  // namespace orv::erp::console
