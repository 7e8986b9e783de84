#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace mikiri {

enum class LogLevel { Info, Warning, Error };

// Diagnostic output only: nothing in the game reads it back. Lines go to standard error
// unless a sink is set (tests capture them).
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void Write(LogLevel level, std::string_view line);

  template <typename... Args>
  void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

 private:
  Sink sink_;
};

}  // namespace mikiri
