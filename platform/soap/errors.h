#pragma once
// The failures of the SOAP runtime. Transport failures (no response, a timeout, a certificate
// that does not verify) are net::ENetError; an HTTP error status whose body is no SOAP fault
// is net::EHTTPStatusError (platform/net/http.h).

#include <string>

#include "platform/rtl/exceptions.h"

namespace orv::soap {

// A call that cannot be made as asked: an interface, method or type that is not registered
// ("Remotable Type X not registered"), arguments that do not fit the method, a value that
// cannot be written.
class ESOAPError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// A reply that cannot be read: not XML, not a SOAP envelope, an element the reply's type does
// not have, a required element missing, a value of the wrong form. The message names the
// element and where it stands.
class ESOAPReplyError : public ESOAPError {
 public:
  using ESOAPError::ESOAPError;
};

// The server's SOAP fault. The message is the fault's text.
class ESOAPFault : public ESOAPError {
 public:
  ESOAPFault(std::string fault_code, std::string fault_string, std::string fault_actor,
             std::string fault_detail, int http_status)
      : ESOAPError(fault_string.empty() ? "SOAP fault " + fault_code : fault_string),
        fault_code_(std::move(fault_code)),
        fault_string_(std::move(fault_string)),
        fault_actor_(std::move(fault_actor)),
        fault_detail_(std::move(fault_detail)),
        http_status_(http_status) {}
  const std::string& FaultCode() const { return fault_code_; }  // as written ("SOAP-ENV:Server")
  const std::string& FaultString() const { return fault_string_; }
  const std::string& FaultActor() const { return fault_actor_; }
  const std::string& FaultDetail() const { return fault_detail_; }  // markup of <detail>'s content
  int HttpStatus() const { return http_status_; }                    // 0 when not known

 private:
  std::string fault_code_, fault_string_, fault_actor_, fault_detail_;
  int http_status_;
};

}  // namespace orv::soap
