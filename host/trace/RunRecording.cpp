#include "host/trace/RunRecording.h"

namespace aihost {

void RunRecording::Begin(const Scenario&, const std::string& library) { plugin = library; }

void RunRecording::CycleBegin(const Cycle& cycle) {
  RecordedCycle recorded;
  recorded.number = cycle.number;
  recorded.line = cycle.line;
  recorded.note = cycle.note;
  cycles.push_back(std::move(recorded));
}

// Calls before the first cycle and after the last (the start and the final destroy) are left
// out: the cycles are what two versions of a step are compared by. A call in a cycle, and the
// cycle's end, come after the runner began that cycle: the guards only keep a misused recording
// from reading past its cycles.
void RunRecording::Called(const CallDescription& call, const SentMessage& during) {
  if (!during.cycle) return;
  if (cycles.empty()) return;  // GCOVR_EXCL_BR_LINE
  cycles.back().calls.push_back(CallText(call));
}

void RunRecording::CycleEnd(const CycleReport& report) {
  if (cycles.empty()) return;  // GCOVR_EXCL_BR_LINE
  RecordedCycle& cycle = cycles.back();
  for (const EditOutcome& edit : report.edits) {
    cycle.editTexts.push_back(QuotedText(edit.text) +
                              (edit.applied ? " applied" : " rejected: " + edit.error));
  }
  cycle.hostPlan = WritePlanText(report.hostPlan);
}

}  // namespace aihost
