#pragma once
// The deployment's settings: what one installation (a plant, a workstation) configures and the
// code must not hold, such as the registration numbers a plant prints on its official forms
// or where print jobs go. They are read from the process environment here and nowhere else;
// the code asks for a setting by its entry below.

#include <optional>
#include <string>

#include "platform/base/wall_clock.h"

namespace orv::rtl {

struct DeploymentSetting {
  const char* Name;  // the environment variable
  const char* Meaning;
};

// The Ruvenda and Trevano plants' registration numbers at the federal inspection service
// (S.I.F.), printed as fixed texts on their transit guides.
inline constexpr DeploymentSetting kSifRuvenda{"ORV_SIF_RUVENDA",
                                               "S.I.F. registration number of the Ruvenda plant"};
inline constexpr DeploymentSetting kSifTrevano{"ORV_SIF_TREVANO",
                                               "S.I.F. registration number of the Trevano plant"};
// Where print jobs go: "device:PATH" writes each job to that device file (a printer port such
// as /dev/usb/lp0); "command:PROGRAM ARGUMENT..." runs that program, without a shell, with the
// job on its standard input (a print queue such as "command:lp -d balcao -o raw"). The words
// are separated by blanks; nothing of a job ever becomes part of the command.
inline constexpr DeploymentSetting kPrinter{"ORV_PRINTER", "where print jobs go"};

// The role password of the library's own connections (the card client's, a data module not
// bound to the host); unset, such a connection fails naming the setting. Its value is never
// shown or logged.
inline constexpr DeploymentSetting kRolePassword{"ORV_TORVA_ROLE_PASSWORD", "role password of the library's connection"};

// The postal-code service: scheme, host and port of its address ("https://cep.example"), and
// its access credentials (never shown or logged).
inline constexpr DeploymentSetting kCepHost{"ORV_CEP_HOST", "address (scheme, host, port) of the postal-code service"};
inline constexpr DeploymentSetting kCepHashAut{"ORV_CEP_HASH_AUT", "access hash of the postal-code service"};
inline constexpr DeploymentSetting kCepInfo{"ORV_CEP_INFO", "access information of the postal-code service"};

// The day every clock of the process stands on ("YYYY-MM-DD"; the time of day runs on), for
// demos and test runs that print the same dates on any day. The engine reads it too, so it is
// read in platform/base/wall_clock.cpp, below both.
inline constexpr DeploymentSetting kPinnedDay{base::kPinnedDaySetting, "the day the clocks stand on"};

// The setting's value; nullopt when it is unset or blank.
std::optional<std::string> Deployment(const DeploymentSetting& setting);

}  // namespace orv::rtl
