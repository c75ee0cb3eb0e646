#include "platform/data/spill.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orv::data::spill {
namespace {

std::size_t Pages(std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// An unnamed file in the temporary folder (TMPDIR, else /tmp), or -1.
int TemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/orv_rows_XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

void* Map(std::size_t bytes) {
  const std::size_t size = Pages(bytes);
  const int fd = TemporaryFile();
  if (fd < 0) throw std::bad_alloc();
  void* p = MAP_FAILED;
  if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
    p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void Unmap(void* p, std::size_t bytes) { ::munmap(p, Pages(bytes)); }

}  // namespace orv::data::spill
