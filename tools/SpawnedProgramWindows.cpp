// SpawnedProgram.h on Windows: CreateProcess through host/system/ChildProgram.h. A crash ends a
// Windows process with an exception code as its exit code, which is told as the "signal" here,
// so that the caller reports it as a crash rather than as an ordinary exit status.
#include "SpawnedProgram.h"

#include "host/system/ChildProgram.h"

namespace aihost {

SpawnedResult RunSpawned(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramRun run;
  run.program = program;
  run.arguments = arguments;
  run.mergeStandardError = true;
  const ProgramEnding ending = RunProgram(run);
  SpawnedResult result;
  result.output = ending.output;
  if (ending.how == ProgramEnding::How::NotStarted) {
    result.error = ending.error;
  } else if (!CrashText(ending.code).empty()) {
    result.signal = static_cast<int>(ending.code);
  } else {
    result.exitStatus = static_cast<int>(ending.code);
  }
  return result;
}

}  // namespace aihost
