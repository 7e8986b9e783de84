#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace mikiri {

// A figure of this process's /proc/self/status in KiB ("VmRSS:" the resident memory now,
// "VmHWM:" its peak); -1 when there is none (not Linux).
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(field);
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
  return -1;
}

}  // namespace mikiri
