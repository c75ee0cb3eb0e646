#pragma once
// The per-connection state of an Oracle session as the engine emulates it: who is logged on,
// the session's formats, the company, the test clock offset, the last sequence values and the
// statement trace. One instance belongs to each connection that the engine opened; it is
// reached only through the functions registered on that connection (never through a C++
// pointer handed across library builds), and freed when the connection closes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::db {

struct NlsSettings {
  // Oracle's NLS_DATE_FORMAT of the session, used by implicit text<->date conversions.
  std::string date_format = "DD/MM/YYYY";
  // NLS_NUMERIC_CHARACTERS: decimal then group separator ("D" and "G" in masks).
  char decimal = '.';
  char group = ',';
};

struct ConnectionState {
  std::string user;          // USER: upper-case account name
  std::string role;          // the application role enabled by SET ROLE; empty when none
  // Whether the statement being prepared is a client's (the privilege boundary applies) or the
  // engine's and the database side's own. See privileges.h.
  bool client_statement = false;
  bool denied_engine_object = false;  // a client's statement named one of the engine's objects
  std::int64_t uid = 0;      // UID
  double company = 1;        // TORVA.PKG_TORVA.GET_EMPRESA
  double clock_offset = 0;   // added to the server clock, in days (tests of the clock check)
  NlsSettings nls;
  std::map<std::string, double> currval;  // sequence name -> value drawn in this session
  std::vector<std::string> trace;         // statements the client sent, in order
  bool tracing = false;                   // off until a test turns it on
  // Free-form session values the database side keeps per session.
  std::map<std::string, std::string> values;
};

}  // namespace orv::db
