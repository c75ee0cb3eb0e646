#pragma once
// Database errors carry Oracle's texts ("ORA-01403: no data found") so that the system's error
// handling, which reads and translates those texts, works as written.

#include <stdexcept>
#include <string>

namespace orv::db {

class DbError : public std::runtime_error {
 public:
  // code is the ORA number (1403, 20001, ...); message is the full "ORA-nnnnn: text".
  DbError(int code, const std::string& text);
  int code() const { return code_; }
  // The text after "ORA-nnnnn: ".
  const std::string& text() const { return text_; }

 private:
  int code_;
  std::string text_;
};

// Builds "ORA-nnnnn: text" with the number zero-padded to five digits.
std::string OraMessage(int code, const std::string& text);

// Oracle codes the engine raises.
namespace ora {
inline constexpr int kUniqueConstraint = 1;      // ORA-00001
inline constexpr int kInvalidIdentifier = 904;   // ORA-00904
inline constexpr int kSqlNotEnded = 933;         // ORA-00933
inline constexpr int kMissingExpression = 936;   // ORA-00936
inline constexpr int kTableNotFound = 942;       // ORA-00942
inline constexpr int kInvalidUserPassword = 1017;
inline constexpr int kInsufficientPrivileges = 1031;  // ORA-01031
inline constexpr int kNotNull = 1400;            // ORA-01400
inline constexpr int kNoDataFound = 1403;        // ORA-01403
inline constexpr int kTooManyRows = 1422;        // ORA-01422
inline constexpr int kDivisorZero = 1476;        // ORA-01476
inline constexpr int kInvalidNumber = 1722;      // ORA-01722
inline constexpr int kDateFormat = 1830;         // ORA-01830
inline constexpr int kInvalidMonth = 1843;       // ORA-01843
inline constexpr int kDayOfMonth = 1847;         // ORA-01847
inline constexpr int kNotADate = 1858;           // ORA-01858
inline constexpr int kSequenceNotFound = 2289;   // ORA-02289
inline constexpr int kUnhandledUserException = 6510;
inline constexpr int kPlsqlError = 6550;         // ORA-06550 (compile errors of a block)
inline constexpr int kValueError = 6502;         // ORA-06502
inline constexpr int kUnimplemented = 3001;      // ORA-03001: a statement the engine cannot run
inline constexpr int kGeneric = 600;             // the engine's own faults: nothing a statement can cause
}  // namespace ora

}  // namespace orv::db
