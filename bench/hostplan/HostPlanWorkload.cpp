// A fixed workload for callgrind (bench/callgrind-figures): sets a plan text of a given number of
// skills a given number of times, through the host plan library or through one of its floors,
// so that the script can count the instructions inside ai_host_plan_set_text or the floor's
// function and divide them by the skills read.
//
//   ai_bench_host_plan_workload set-text SKILLS SETS         ai_host_plan_set_text
//   ai_bench_host_plan_workload set-text-floor SKILLS SETS   the one-pass reader
//   (PlanTextPass::Read) ai_bench_host_plan_workload set-text-memcpy SKILLS SETS  a copy of the
//   text (CopyText)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/host_plan.h"
#include "host/plan/HostSkill.h"
#include "support/PlanTextPass.h"
#include "support/PlanTexts.h"

namespace aibench {

// The memcpy floor, in a function of its own for callgrind to count.
__attribute__((noinline)) void CopyText(char* to, const std::string& text) {
  std::memcpy(to, text.c_str(), text.size() + 1);
}

}  // namespace aibench

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ai_bench_host_plan_workload set-text|set-text-floor|"
               "set-text-memcpy SKILLS SETS\n");
  return 2;
}

// A positive count, or -1.
long Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 ? value : -1;
}

int Run(const std::string& work, long skills, long sets) {
  const std::string text = aibench::MakePlanText(skills);
  if (work == "set-text") {
    AI_HostPlan* plan = ai_host_plan_create();
    for (long i = 0; i < sets; ++i) {
      if (ai_host_plan_set_text(plan, text.c_str(), nullptr) != 0) return 1;
    }
    const bool read = ai_host_plan_size(plan) == skills;
    ai_host_plan_destroy(plan);
    if (!read) return 1;
  } else if (work == "set-text-floor") {
    aibench::PlanTextPass pass(sizeof(aihost::HostSkill), skills,
                               aibench::ParamsInPlanText(skills));
    for (long i = 0; i < sets; ++i) pass.Read(text.data(), text.size());
    if (pass.skills() != skills) return 1;
  } else if (work == "set-text-memcpy") {
    std::vector<char> copy(text.size() + 1);
    for (long i = 0; i < sets; ++i) aibench::CopyText(copy.data(), text);
  } else {
    return Usage();
  }
  std::printf("work=%s skills=%ld sets=%ld bytes=%zu\n", work.c_str(), skills, sets, text.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const long skills = Count(argv[2]);
  const long sets = Count(argv[3]);
  if (skills < 0 || sets < 0) return Usage();
  return Run(argv[1], skills, sets);
}
