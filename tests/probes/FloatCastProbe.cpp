// Stores the float given on the command line into an int, unchecked. The sanitizer build
// must report it and stop; anywhere else it would print some number.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const float f = argc > 1 ? std::strtof(argv[1], nullptr) : 0.0f;
  const int i = static_cast<int>(f);
  std::printf("%d\n", i);
  return 0;
}
