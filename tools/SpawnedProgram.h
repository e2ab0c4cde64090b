// Runs a program as a child process and collects what it writes, for `ai-host test`, which plays
// each scenario in a child of its own. Safe to call from several threads at once (posix_spawn,
// no fork of a threaded process).
#pragma once

#include <string>
#include <vector>

namespace aihost {

struct SpawnedResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;       // the signal that ended it, if one did
  std::string output;   // standard output and standard error, as they came
  std::string error;    // why the child could not be started; empty when it ran
};

SpawnedResult RunSpawned(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace aihost
