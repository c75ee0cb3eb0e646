#pragma once
// A file handed to a spool folder: written whole, then given the next free number.

#include <string>

namespace orv::rtl {

// Writes `bytes` into `folder` (created when missing) as "<n>-<stem><ext>", n one past the
// highest number already there. Only names starting with 1 to 9 digits and a '-' count, so a
// stranger's file cannot make the number overflow. The bytes go under a temporary name (a dot
// first: the spooler and the numbering skip it) and reach their name through a hard link, which
// never replaces a file that is there: writers in several processes get different numbers and
// no spooler sees half a file. Returns the file's path; throws std::runtime_error when it
// cannot write (nothing is left behind).
std::string WriteNumberedFile(const std::string& folder, const std::string& stem, const std::string& ext,
                              const std::string& bytes);

}  // namespace orv::rtl
