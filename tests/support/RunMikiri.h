#pragma once

// Runs the real program, as a player or a script would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace mikiri {

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the program with the given arguments (and standard input), standard error kept apart;
// `env` (NAME=value ...) is set for the program alone.
inline RunResult Mikiri(const std::string& args, const std::string& input = "",
                        const std::string& env = "") {
  test::TempDir scratch;
  const std::string in = scratch.file("in");
  if (FILE* f = std::fopen(in.c_str(), "w")) {
    std::fputs(input.c_str(), f);
    std::fclose(f);
  }
  const std::string cmd = env + " " + std::string(MIKIRI_BINARY) + " " + args + " < " + in + " 2>" +
                          scratch.file("err");
  RunResult r{-1, {}, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(scratch.file("err"));
  std::ostringstream text;
  text << err.rdbuf();
  r.err = text.str();
  return r;
}

}  // namespace mikiri
