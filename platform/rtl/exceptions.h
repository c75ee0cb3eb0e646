#pragma once
// The exception classes the system's code raises and catches. Every one derives from
// Exception, which derives from std::exception, so what() and Message() give the same text.

#include <exception>
#include <string>

namespace orv::rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  // Re-raising with a prefix replaces the message and keeps the class.
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The silent abort: ends the current action without any message. Handlers that show
// errors to the user must let it pass unseen.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// Throws EAbort.
[[noreturn]] void Abort();

// A text that is no valid number, date, time or Boolean, or an invalid date or time part.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// A Variant that cannot be read as the asked type (Null as a number, "abc" as a number).
class EVariantTypeCastError : public EVariantError {
 public:
  using EVariantError::EVariantError;
};

// A failure reported by the database. Message() is the database's own text
// ("ORA-20001: ..."); ErrorCode() its number when known, else 0.
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(std::string message, int error_code = 0)
      : Exception(std::move(message)), error_code_(error_code) {}
  int ErrorCode() const { return error_code_; }

 private:
  int error_code_;
};

// An index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A stream or file that cannot be read or written.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

}  // namespace orv::rtl
