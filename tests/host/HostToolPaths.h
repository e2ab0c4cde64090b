// Where the tests find what the build made: the fixture plug-ins by name.
#pragma once

#include <string>

// The path of a fixture plug-in under tests/fixtures/bad-plugins ("throws", "faultless", ...).
inline std::string FixturePlugin(const std::string& name) {
  static const struct {
    const char* name;
    const char* path;
  } fixtures[] = {
#include "FixturePlugins.inc"
  };
  for (const auto& fixture : fixtures) {
    if (name == fixture.name) return fixture.path;
  }
  return {};
}
