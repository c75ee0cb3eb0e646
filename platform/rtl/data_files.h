#pragma once
// Files that hold the system's data (the database file, which SQLite's -wal and -shm files copy
// their mode from, and the print jobs of a spool folder) are the owner's alone: mode 0600; or,
// when the deployment names its group (ORV_DATA_GROUP), that group's too: mode 0660 with that
// group. The process's umask does not widen or narrow them.

#include <string>

#include "platform/rtl/deployment.h"

namespace orv::rtl {

inline constexpr DeploymentSetting kDataGroup{"ORV_DATA_GROUP",
                                              "group that shares the data files (mode 0660; without it 0600)"};

// Gives the open file fd (path only for the message) the data files' owner, group and mode.
// Throws std::runtime_error naming the file and the reason: a group that does not exist, or
// the system's refusal.
void ProtectDataFile(int fd, const std::string& path);

}  // namespace orv::rtl
