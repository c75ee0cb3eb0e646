#include "platform/rtl/data_files.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace orv::rtl {

void ProtectDataFile(int fd, const std::string& path) {
  const std::optional<std::string> grupo = Deployment(kDataGroup);
  mode_t modo = 0600;
  if (grupo) {
    std::vector<char> buffer(16384);
    group g{};
    group* achado = nullptr;
    const int rc = ::getgrnam_r(grupo->c_str(), &g, buffer.data(), buffer.size(), &achado);
    if (rc != 0 || achado == nullptr)
      throw std::runtime_error(std::string(kDataGroup.Name) + ": no group \"" + *grupo + "\" for " + path);
    if (::fchown(fd, static_cast<uid_t>(-1), achado->gr_gid) != 0)
      throw std::runtime_error("cannot give " + path + " to the group \"" + *grupo + "\": " + std::strerror(errno));
    modo = 0660;
  }
  if (::fchmod(fd, modo) != 0) throw std::runtime_error("cannot protect " + path + ": " + std::strerror(errno));
}

}  // namespace orv::rtl
