#include "platform/rtl/deployment.h"

#include <cstdlib>
#include <string_view>

namespace orv::rtl {

std::optional<std::string> Deployment(const DeploymentSetting& setting) {
  const char* valor = std::getenv(setting.Name);
  if (valor == nullptr || std::string_view(valor).find_first_not_of(" \t") == std::string_view::npos)
    return std::nullopt;
  return std::string(valor);
}

}  // namespace orv::rtl
