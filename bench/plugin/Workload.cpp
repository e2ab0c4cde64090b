// A fixed workload for callgrind (bench/callgrind-figures): loads a plug-in, answers it with the
// instant host, and sends a given number of requests; or runs the floor of the same work. It
// prints what it did on one line, so that the script can divide the instructions it counted by it.
//
//   ai_bench_workload world REFRESHES                 world refreshes (11 + 11 players, 28 flags)
//   ai_bench_workload world-floor REFRESHES           the floor of as many
//   ai_bench_workload plan CONFIG SKILLS REQUESTS     planning requests on one plan
//   ai_bench_workload plan-floor CONFIG SKILLS REQUESTS           the steady request's design floor
//   ai_bench_workload plan-protocol-floor CONFIG SKILLS REQUESTS  its protocol floor
//
// Planning requests in a one-shot configuration act on the first request only; the others are
// the configuration's steady request (RequestKinds.h), which is what the floor does each time.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "plugin/BenchPlugins.h"
#include "plugin/InstantHost.h"
#include "plugin/PlanningFloor.h"
#include "plugin/RequestKinds.h"
#include "plugin/WorldRefreshFloor.h"
#include "support/PlanTexts.h"

namespace {

constexpr int kTeamPlayers = 11;
constexpr int kOtherPlayers = 11;
constexpr int kFlags = 28;

int Usage() {
  std::fprintf(stderr,
               "usage: ai_bench_workload world REFRESHES\n"
               "       ai_bench_workload world-floor REFRESHES\n"
               "       ai_bench_workload plan CONFIGURATION SKILLS REQUESTS\n"
               "       ai_bench_workload plan-floor CONFIGURATION SKILLS REQUESTS\n"
               "       ai_bench_workload plan-protocol-floor CONFIGURATION SKILLS REQUESTS\n");
  return 2;
}

// A positive count, or -1.
long Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 ? value : -1;
}

std::string PathOf(const std::string& configuration) {
  for (const aibench::BenchPlugin& plugin : aibench::BenchPlugins()) {
    if (configuration.empty() || plugin.configuration == configuration) return plugin.path;
  }
  throw std::runtime_error("no plug-in of the configuration '" + configuration + "' was built");
}

// A plug-in with an instance that has the instant host's callback, for the life of the object.
class Session {
 public:
  explicit Session(const std::string& configuration)
      : session_(aihost::PluginLibrary::Load(PathOf(configuration))) {
    session_.Init();
    session_.SetCallback(&aibench::InstantHost::Callback);
  }
  ~Session() { session_.Destroy(); }
  const aihost::PluginSession& operator*() const { return session_; }

 private:
  aihost::PluginSession session_;
};

int RunWorld(long refreshes, bool floorOnly) {
  aibench::InstantHost host;
  host.SetWorld(kTeamPlayers, kOtherPlayers, kFlags);
  if (floorOnly) {
    aibench::WorldRefreshFloor floor;
    for (long i = 0; i < refreshes; ++i) floor.Refresh(&aibench::InstantHost::Callback);
  } else {
    const Session session("");
    for (long i = 0; i < refreshes; ++i) (*session).UpdateWorld();
  }
  std::printf("requests=%ld players=%d flags=%d\n", refreshes, kTeamPlayers + kOtherPlayers,
              kFlags);
  return 0;
}

enum class PlanWork { Plugin, DesignFloor, ProtocolFloor };

int RunPlan(const std::string& configuration, long skills, long requests, PlanWork work) {
  const aibench::RequestKind* kind = aibench::SteadyRequestKind(configuration);
  if (kind == nullptr) throw std::runtime_error("unknown configuration '" + configuration + "'");
  const std::string text = aibench::MakePlanText(skills);
  aibench::InstantHost host;
  host.planText = text.c_str();
  if (work == PlanWork::Plugin) {
    const Session session(configuration);
    for (long i = 0; i < requests; ++i) (*session).Plan();
  } else {
    const auto floorKind = work == PlanWork::DesignFloor ? aibench::PlanningFloor::Kind::Design
                                                         : aibench::PlanningFloor::Kind::Protocol;
    aibench::PlanningFloor floor(floorKind, skills, aibench::ParamsInPlanText(skills),
                                 aibench::RegistryOf(configuration));
    for (long i = 0; i < requests; ++i) floor.Run(kind->work, &aibench::InstantHost::Callback);
  }
  std::printf("requests=%ld skills=%ld text_bytes=%zu reads_plan=%d\n", requests, skills,
              text.size(), kind->work.readsPlan ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string kind = argv[1];
  try {
    if ((kind == "world" || kind == "world-floor") && argc == 3 && Count(argv[2]) > 0) {
      return RunWorld(Count(argv[2]), kind == "world-floor");
    }
    const bool plan = kind == "plan" || kind == "plan-floor" || kind == "plan-protocol-floor";
    if (plan && argc == 5 && Count(argv[3]) > 0 && Count(argv[4]) > 0) {
      PlanWork work = PlanWork::Plugin;
      if (kind == "plan-floor") work = PlanWork::DesignFloor;
      if (kind == "plan-protocol-floor") work = PlanWork::ProtocolFloor;
      return RunPlan(argv[2], Count(argv[3]), Count(argv[4]), work);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ai_bench_workload: %s\n", error.what());
    return 1;
  }
  return Usage();
}
