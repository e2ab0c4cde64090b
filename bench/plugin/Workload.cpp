// A fixed workload for callgrind (bench/callgrind-figures): loads one plug-in, answers it with
// the instant host, and sends a given number of requests. It prints what it did on one line, so
// that the script can divide the instructions counted inside IPCProcessMsg by it.
//
//   ai_bench_workload world PLUGIN REFRESHES     world refreshes through the entry point
//   ai_bench_workload world-floor REFRESHES      the same number of refreshes of the floor
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "host/PluginLibrary.h"
#include "host/PluginSession.h"
#include "plugin/InstantHost.h"
#include "plugin/WorldRefreshFloor.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ai_bench_workload world PLUGIN REFRESHES\n"
               "       ai_bench_workload world-floor REFRESHES\n");
  return 2;
}

long Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 ? value : -1;
}

int RunWorld(const std::string& path, long refreshes) {
  aibench::InstantHost host;
  host.SetWorld(11, 11, 28);
  aihost::PluginSession session(aihost::PluginLibrary::Load(path));
  session.Init();
  session.SetCallback(&aibench::InstantHost::Callback);
  for (long i = 0; i < refreshes; ++i) session.UpdateWorld();
  session.Destroy();
  std::printf("requests=%ld players=22 flags=28\n", refreshes);
  return 0;
}

int RunWorldFloor(long refreshes) {
  aibench::InstantHost host;
  host.SetWorld(11, 11, 28);
  aibench::WorldRefreshFloor floor;
  for (long i = 0; i < refreshes; ++i) floor.Refresh(&aibench::InstantHost::Callback);
  std::printf("requests=%ld players=22 flags=28\n", refreshes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string kind = argv[1];
  try {
    if (kind == "world" && argc == 4 && Count(argv[3]) > 0) {
      return RunWorld(argv[2], Count(argv[3]));
    }
    if (kind == "world-floor" && argc == 3 && Count(argv[2]) > 0) {
      return RunWorldFloor(Count(argv[2]));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ai_bench_workload: %s\n", error.what());
    return 1;
  }
  return Usage();
}
