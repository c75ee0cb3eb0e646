#include "platform/rtl/numbered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/rtl/data_files.h"

namespace orv::rtl {
namespace {

namespace fs = std::filesystem;

// The number a spool file's name starts with, or 0.
long long NumberOf(const std::string& name) {
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 9) return 0;
  long long n = 0;
  const auto r = std::from_chars(name.data(), name.data() + dash, n);
  return r.ec == std::errc() && r.ptr == name.data() + dash ? n : 0;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::string WriteNumberedFile(const std::string& folder, const std::string& stem, const std::string& ext,
                              const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string temporary = (fs::path(folder) / ("." + stem + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) Fail("cannot create a file in " + folder);
  auto discard = [&] {
    ::close(fd);
    ::unlink(temporary.c_str());
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      discard();
      Fail("cannot write " + temporary);
    }
    done += static_cast<std::size_t>(n);
  }
  try {
    ProtectDataFile(fd, temporary);  // a print job holds the orders' data
  } catch (...) {
    discard();
    throw;
  }
  if (::fsync(fd) != 0) {
    discard();
    Fail("cannot write " + temporary);
  }
  long long next = 1;
  for (const auto& e : fs::directory_iterator(folder, ec)) next = std::max(next, NumberOf(e.path().filename().string()) + 1);
  for (int tries = 0; tries < 10000; ++tries, ++next) {
    const std::string target = (fs::path(folder) / (std::to_string(next) + "-" + stem + ext)).string();
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      discard();
      return target;
    }
    if (errno != EEXIST) {
      discard();
      Fail("cannot create " + target);
    }
  }
  discard();
  throw std::runtime_error("no free number for a file in " + folder);
}

}  // namespace orv::rtl
