/*
 * Hands each log line to the sink if one is set, else prints it to standard error with a prefix
 * for warnings and errors.
 */
#include "platform/Log.h"

#include <cstdio>

namespace mikiri {

void Log::Write(LogLevel level, std::string_view line) {
  if (sink_) {
    sink_(level, line);
    return;
  }
  const char* prefix = level == LogLevel::Error     ? "error: "
                       : level == LogLevel::Warning ? "warning: "
                                                    : "";
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace mikiri
