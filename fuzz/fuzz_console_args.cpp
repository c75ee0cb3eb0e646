// The host console's command line: any arguments (the input split at NUL bytes) are a command or
// a refusal, and a flag never comes out as a statement.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "erp/host/console_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  const orv::erp::console::Parsed p = orv::erp::console::Parse(args);
  if (!p.command) {
    if (p.error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  for (const std::string& s : p.command->statements)
    if (s.rfind("--", 0) == 0) __builtin_trap();
  // Every command but secret (which reads only its standard input) names its database.
  const bool sem_banco = p.command->kind == orv::erp::console::Command::Kind::Secret;
  if (sem_banco != p.command->db.empty() || p.command->db.rfind("--", 0) == 0) __builtin_trap();
  return 0;
}
