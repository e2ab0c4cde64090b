// A library built without any of the hardening flags (tests/CMakeLists.txt turns each off), with
// the code each flag would guard: a local array, a printf-family call. The hardening check must
// name every item it lacks.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int ai_unhardened_sample(const char* text) {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s", text);
  std::printf("%d: %s\n", length, line);
  return length;
}
