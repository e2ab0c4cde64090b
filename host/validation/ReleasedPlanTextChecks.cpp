// The plan text is the host's, lent to the plug-in from the flag-1 IPC_MSG_GET_PLAN_TEXT call to
// the flag-0 call; after that the host may free it. This host serves each text from pages of
// their own and makes them inaccessible at the flag-0 call, so a plug-in that reads the text
// later faults on the spot instead of reading memory that merely happens to be still there.
// POSIX only: the fault must end a child process, not the host.
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/validation/CheckSession.h"
#include "host/validation/ValidationCheck.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "host/session/SlotAccess.h"
#include "host/validation/InFlight.h"
#endif

namespace aihost {
namespace {

#if !defined(_WIN32)

struct GuardedPages {
  char* start = nullptr;
  std::size_t size = 0;
};

// The pages of the texts served in the current request. Fixed storage, so that the fault handler
// reads it without allocating; a request reads its text once, so a few are plenty.
constexpr std::size_t kMaxTexts = 8;
GuardedPages served[kMaxTexts];
std::size_t servedCount = 0;
const std::string* textToServe = nullptr;
bool mappingFailed = false;
struct sigaction previousHandler {};

// Runs only in a child that then dies by the signal, so its counters are never written; the
// known-bad plug-in reads-text-after-release shows it working.
// GCOVR_EXCL_START
void OnFault(int signal, siginfo_t* info, void* context) {
  const char* address = static_cast<const char*>(info->si_addr);
  for (std::size_t i = 0; i < servedCount; ++i) {
    if (address >= served[i].start && address < served[i].start + served[i].size) {
      AppendToInFlightNoteFromSignal(
          ": it read the plan text after the flag-0 IPC_MSG_GET_PLAN_TEXT call, which ends the "
          "loan (copy the text during the flag-1 call)");
      break;
    }
  }
  // The fault repeats when this returns, and the previous handler (the system's, or a
  // sanitizer's) takes it.
  sigaction(SIGSEGV, &previousHandler, nullptr);
  (void)signal;
  (void)context;
}
// GCOVR_EXCL_STOP

void ServeText(const void* outputs) {
  const void* slot = SlotAt(outputs, 0);
  if (slot == nullptr || servedCount == kMaxTexts) return;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size = (textToServe->size() + 1 + page - 1) / page * page;
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {  // GCOVR_EXCL_START: the system gives a few pages here
    mappingFailed = true;     // the slot stays null, which the plug-in reads as an empty text
    return;
  }  // GCOVR_EXCL_STOP
  std::memcpy(pages, textToServe->c_str(), textToServe->size() + 1);
  served[servedCount++] = {static_cast<char*>(pages), size};
  const char* text = static_cast<const char*>(pages);
  std::memcpy(Writable(slot), &text, sizeof text);
}

void ReleaseTexts() {
  for (std::size_t i = 0; i < servedCount; ++i)
    mprotect(served[i].start, served[i].size, PROT_NONE);
}

void UnmapTexts() {
  for (std::size_t i = 0; i < servedCount; ++i) munmap(served[i].start, served[i].size);
  servedCount = 0;
}

// Answers as the recording host does, then puts the plan text into pages of its own (flag 1)
// and makes them inaccessible (flag 0).
void GuardingCallback(int message, const void* inputs, const void* outputs) {
  RecordingHost::Callback(message, inputs, outputs);
  if (message != IPC_MSG_GET_PLAN_TEXT) return;
  const void* flag = SlotAt(inputs, 0);
  if (flag == nullptr) return;
  if (*static_cast<const unsigned char*>(flag) != 0) {
    ServeText(outputs);
  } else {
    ReleaseTexts();
  }
}

class FaultReport {
 public:
  FaultReport() {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousHandler);
  }
  FaultReport(const FaultReport&) = delete;
  FaultReport& operator=(const FaultReport&) = delete;
  ~FaultReport() { sigaction(SIGSEGV, &previousHandler, nullptr); }
};

void TextNotReadAfterRelease(const CheckContext& context) {
  const char* const texts[] = {
      R"~(GoToPoint("1.5", "-2"), Kick("10"))~",
      "",
      R"~(StandUp(), Turn("a""b", "x, y)"), LSTest("start", "1000"))~",
      R"~(Dribble("1"))~",
      R"~(TurnToBall(), WalkBack("2"))~",
  };
  const FaultReport report;
  for (const int firstStatus : {3, 2}) {
    CheckSession session(context);
    session.Start();
    session.SetCallback(GuardingCallback);
    for (std::size_t i = 0; i < 2 * std::size(texts); ++i) {
      const std::string text = texts[i % std::size(texts)];
      textToServe = &text;
      session.host.script.planText = text;
      session.host.script.status = i == 0 ? firstStatus : (i % 3 == 1 ? 2 : 3);
      session.Plan();
      UnmapTexts();
      textToServe = nullptr;
    }
  }
  // As above: only when the system refused pages.
  if (mappingFailed) {  // GCOVR_EXCL_START
    throw CheckSkipped("the system gave no pages to serve a plan text from");
  }  // GCOVR_EXCL_STOP
}

#else

void TextNotReadAfterRelease(const CheckContext&) {
  throw CheckSkipped(
      "the late read is caught through POSIX page protection and a fault signal, which this "
      "check has no Windows counterpart of");
}

#endif

}  // namespace

std::vector<ValidationCheck> ReleasedPlanTextChecks() {
  return {{"text-not-read-after-release",
           "the plan text is never read after the flag-0 IPC_MSG_GET_PLAN_TEXT call (its pages "
           "become unreadable)",
           false, TextNotReadAfterRelease}};
}

}  // namespace aihost
