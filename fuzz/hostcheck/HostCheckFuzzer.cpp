// host-check under a host that the input plays: host-check's entry point (IPCProcessMsg of
// checker/, compiled into this binary) is sent a match, and every answer to every callback comes
// from the input: plan texts (the host's own plan, arbitrary bytes, NULL, unwritten), the status,
// list sizes (negative, unwritten, past host-check's limit, changed in the second call), ids,
// values and vectors (headers included), and, where the protocol forbids it, calls back into
// IPCProcessMsg from inside a callback, from another thread, and exceptions thrown out of the
// callback.
//
// The oracle: no crash, leak or sanitizer report; every line host-check logs is one of its line
// forms, at most AI_LOG_MAX_CHARS long and free of control characters; and a host that answers by
// the protocol (the input's first choice) gets a complete run with every check passed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FuzzCheck.h"
#include "ai/ipc.h"
#include "host/plan/EditText.h"
#include "host/plan/HostPlan.h"
#include "host/session/SlotAccess.h"

extern "C" void IPCProcessMsg(int message, const void* inputs, const void* outputs);

namespace {

using fuzzcheck::Require;

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "PASS name: reason": the verdict lines, most of what host-check logs, read without a regex,
// which would take most of the fuzzer's time.
bool VerdictLine(const std::string& rest) {
  if (!StartsWith(rest, "PASS ") && !StartsWith(rest, "FAIL ") && !StartsWith(rest, "WARN ")) {
    return false;
  }
  std::size_t at = 5;
  while (at < rest.size() &&
         (std::islower(static_cast<unsigned char>(rest[at])) ||
          std::isdigit(static_cast<unsigned char>(rest[at])) || rest[at] == '-')) {
    ++at;
  }
  return at > 5 && rest.compare(at, 2, ": ") == 0 && rest.size() > at + 2;
}

// Every form of line host-check logs (docs/host-check.md, "Reading the log").
bool WellFormed(const std::string& line) {
  static const std::regex others(
      "(after [^:]+: [0-9]+ PASS, [0-9]+ FAIL, [0-9]+ WARN, [0-9]+ not run yet"
      "|the plan script is done after [0-9]+ planning requests?.*"
      "|complete: [0-9]+ checks?, [0-9]+ PASS, [0-9]+ FAIL, [0-9]+ WARN, after [0-9]+ planning "
      "requests? and [0-9]+ world refresh(es)?"
      "|incomplete: [0-9]+ checks? not run \\(.+\\)"
      "|could not write the report to '.*': .+"
      "|time IPC_MSG_[A-Z_]+: [0-9]+ calls?, median [0-9.]+ us, max [0-9.]+ us"
      ")");
  if (line.size() > AI_LOG_MAX_CHARS || !StartsWith(line, "host-check: ")) return false;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  const std::string rest = line.substr(12);
  if (VerdictLine(rest)) return true;
  if (StartsWith(rest, "after ") && EndsWith(rest, " not run yet")) {
    // One per plan step: its four counts, read without the regex.
    const std::size_t colon = rest.rfind(": ");
    int counts[4] = {};
    int end = 0;
    return colon != std::string::npos &&
           std::sscanf(rest.c_str() + colon, ": %d PASS, %d FAIL, %d WARN, %d not run yet%n",
                       &counts[0], &counts[1], &counts[2], &counts[3], &end) == 4 &&
           static_cast<std::size_t>(end) == rest.size() - colon;
  }
  return std::regex_match(rest, others);
}

class HostPlayingHostCheck;
HostPlayingHostCheck* g_playedHost = nullptr;

class HostPlayingHostCheck {
 public:
  HostPlayingHostCheck(FuzzedDataProvider& input, bool conforming)
      : input_(input), conforming_(conforming) {
    g_playedHost = this;
  }
  ~HostPlayingHostCheck() { g_playedHost = nullptr; }

  static void Callback(int message, const void* inputs, const void* outputs) {
    if (g_playedHost != nullptr) g_playedHost->Answer(message, inputs, outputs);
  }

  void BeginRefresh() {
    // A conforming world: distinct ids, players in both lists and at least one flag.
    teamIds_ = Ids(1, 100);
    otherIds_ = Ids(101, 200);
    flagIds_ = Ids(201, 300);
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::int32_t> Ids(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> ids;
    const int count = input_.ConsumeIntegralInRange(1, 5);
    for (std::int32_t id = from; id <= to && static_cast<int>(ids.size()) < count; ++id) {
      if (input_.ConsumeBool()) ids.push_back(id);
    }
    if (ids.empty()) ids.push_back(from);
    return ids;
  }

  bool Hostile() { return !conforming_ && input_.ConsumeIntegralInRange(0, 3) == 0; }

  void Answer(int message, const void* inputs, const void* outputs) {
    if (!conforming_) MaybeMisbehave(message);
    switch (message) {
      case IPC_MSG_LOG: TakeLog(inputs); break;
      case IPC_MSG_EDIT_PLAN: TakeEdit(inputs); break;
      case IPC_MSG_GET_PLAN_TEXT: AnswerPlanText(inputs, outputs); break;
      case IPC_MSG_GET_STATUS:
        if (!Hostile())
          aihost::WriteInt(aihost::SlotAt(outputs, 0), input_.ConsumeIntegralInRange(-9, 9));
        break;
      case IPC_MSG_GET_PLAYER_IDS: AnswerPlayerIds(outputs); break;
      case IPC_MSG_GET_PLAYER: AnswerPlayer(outputs); break;
      case IPC_MSG_GET_FLAGS: AnswerFlags(outputs); break;
      default: Require(false, "host-check sent a message the protocol does not have");
    }
    if (!conforming_ && input_.ConsumeIntegralInRange(0, 31) == 0) {
      throw std::runtime_error("the host's callback threw");
    }
  }

  // A message sent back in from inside the callback, or from another thread while it runs.
  void MaybeMisbehave(int during) {
    if (during == IPC_MSG_LOG) return;  // keeps the lines the oracle reads in order
    const int choice = input_.ConsumeIntegralInRange(0, 63);
    static const int messages[] = {IPC_MSG_INIT, IPC_MSG_SET_CALLBACK, IPC_MSG_DESTROY,
                                   IPC_MSG_PLAN, IPC_MSG_UPDATE_WORLD, 0};
    if (choice < 3) {
      const int message = messages[input_.ConsumeIntegralInRange(0, 5)];
      std::int32_t reply = 0;
      IPCHostCallback callback = &HostPlayingHostCheck::Callback;
      const void* slots[1];
      std::memcpy(&slots[0], &callback, sizeof callback);
      const void* replySlots[1] = {&reply};
      IPCProcessMsg(message, message == IPC_MSG_SET_CALLBACK ? slots : nullptr,
                    message == IPC_MSG_INIT ? replySlots : nullptr);
    } else if (choice == 3) {
      std::thread([] { IPCProcessMsg(IPC_MSG_PLAN, nullptr, nullptr); }).join();
    }
  }

  void TakeLog(const void* inputs) {
    Require(inputs != nullptr, "IPC_MSG_LOG without inputs");
    Require(aihost::ReadInt(aihost::SlotAt(inputs, AI_LOG_IN_LEVEL)) == AI_LOG_LEVEL,
            "IPC_MSG_LOG with another level");
    const auto* text = static_cast<const char*>(aihost::SlotAt(inputs, AI_LOG_IN_TEXT));
    Require(text != nullptr, "IPC_MSG_LOG without a text");
    lines_.emplace_back(text);
    if (!WellFormed(lines_.back())) {
      std::fprintf(stderr, "line: %s\n", text);
      Require(false, "host-check logged a line of no known form");
    }
  }

  void TakeEdit(const void* inputs) {
    Require(inputs != nullptr, "IPC_MSG_EDIT_PLAN without inputs");
    const auto* text = static_cast<const char*>(aihost::SlotAt(inputs, AI_EDIT_PLAN_IN_TEXT));
    Require(text != nullptr, "IPC_MSG_EDIT_PLAN without a text");
    if (Hostile()) return;  // a host that forgets an edit
    try {
      aihost::ApplyEditText(plan_, text);
    } catch (const aihost::EditTextError&) {
      Require(!conforming_, "host-check sent an edit text the host's applier rejects");
    }
  }

  void AnswerPlanText(const void* inputs, const void* outputs) {
    if (*static_cast<const unsigned char*>(aihost::SlotAt(inputs, AI_GET_PLAN_TEXT_IN_FLAG)) == 0) {
      return;
    }
    planText_ = aihost::WritePlanText(plan_);
    if (!conforming_) {
      switch (input_.ConsumeIntegralInRange(0, 7)) {
        case 0: planText_ = input_.ConsumeRandomLengthString(200); break;
        case 1: return;  // unwritten
        case 2:
          *static_cast<const char**>(aihost::Writable(aihost::SlotAt(outputs, 0))) = nullptr;
          return;
        default: break;
      }
    }
    *static_cast<const char**>(aihost::Writable(aihost::SlotAt(outputs, 0))) = planText_.c_str();
  }

  std::int32_t HostileCount(std::int32_t conformingCount) {
    switch (input_.ConsumeIntegralInRange(0, 7)) {
      case 0: return input_.ConsumeIntegralInRange<std::int32_t>(-3, 70);
      case 1:
        return input_.PickValueInArray({std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), 4096, 4097});
      default: return conformingCount;
    }
  }

  void AnswerPlayerIds(const void* outputs) {
    const bool second = aihost::SlotAt(outputs, 2) != nullptr;
    const std::vector<std::int32_t>* lists[2] = {&teamIds_, &otherIds_};
    for (int list = 0; list < 2; ++list) {
      const void* countSlot = aihost::SlotAt(outputs, list);
      std::int32_t count = static_cast<std::int32_t>(lists[list]->size());
      if (!conforming_) {
        if (!second) count = HostileCount(count);
        if (second && input_.ConsumeIntegralInRange(0, 7) == 0) count = HostileCount(count);
      }
      const std::int32_t allocated = second ? aihost::ReadInt(countSlot) : 0;
      if (!Hostile() || second) aihost::WriteInt(countSlot, count);
      if (!second) {
        if (!conforming_) firstCounts_[list] = count;
        continue;
      }
      auto* ids = static_cast<std::int32_t*>(aihost::Writable(aihost::SlotAt(outputs, 2 + list)));
      // Never past what host-check allocated for the first call's size.
      for (std::int32_t i = 0; i < allocated && i < 4096; ++i) {
        ids[i] = i < static_cast<std::int32_t>(lists[list]->size()) && !Hostile()
                     ? (*lists[list])[static_cast<std::size_t>(i)]
                     : input_.ConsumeIntegral<std::int32_t>();
      }
    }
  }

  void WriteVector(const void* vector) {
    if (vector == nullptr) return;
    auto* bytes = static_cast<unsigned char*>(aihost::Writable(vector));
    if (Hostile()) {
      // Some bytes left unwritten, some written that the host must never write (the header).
      const std::size_t from = input_.ConsumeIntegralInRange<std::size_t>(0, 35);
      const std::size_t to = input_.ConsumeIntegralInRange<std::size_t>(from, 36);
      for (std::size_t i = from; i < to; ++i) bytes[i] = input_.ConsumeIntegral<unsigned char>();
      return;
    }
    const aihost::VectorValue value{input_.ConsumeIntegralInRange(-100, 100) / 4.0,
                                    input_.ConsumeIntegralInRange(-100, 100) / 4.0,
                                    input_.ConsumeIntegralInRange(-100, 100) / 4.0,
                                    input_.ConsumeIntegralInRange(-5, 5)};
    aihost::WriteVector(vector, value);
  }

  void AnswerPlayer(const void* outputs) {
    if (!Hostile()) {
      const double value = input_.ConsumeIntegralInRange(-100, 100) / 8.0;
      std::memcpy(aihost::Writable(aihost::SlotAt(outputs, AI_GET_PLAYER_OUT_VALUE)), &value,
                  sizeof value);
    }
    WriteVector(aihost::SlotAt(outputs, AI_GET_PLAYER_OUT_VECTOR_A));
    WriteVector(aihost::SlotAt(outputs, AI_GET_PLAYER_OUT_VECTOR_B));
  }

  void AnswerFlags(const void* outputs) {
    const void* countSlot = aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_COUNT);
    const bool second = aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_IDS) != nullptr;
    std::int32_t count = static_cast<std::int32_t>(flagIds_.size());
    if (!second) {
      if (!conforming_) count = HostileCount(count);
      if (!Hostile()) aihost::WriteInt(countSlot, count);
      return;
    }
    const std::int32_t allocated = aihost::ReadInt(countSlot);
    if (!conforming_ && input_.ConsumeIntegralInRange(0, 7) == 0) {
      aihost::WriteInt(countSlot, HostileCount(count));
    }
    auto* ids =
        static_cast<std::int32_t*>(aihost::Writable(aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_IDS)));
    const auto* vectorsA =
        static_cast<const void* const*>(aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_VECTORS_A));
    const auto* vectorsB =
        static_cast<const void* const*>(aihost::SlotAt(outputs, AI_GET_FLAGS_OUT_VECTORS_B));
    for (std::int32_t i = 0; i < allocated && i < 4096; ++i) {
      ids[i] = i < count && static_cast<std::size_t>(i) < flagIds_.size() && !Hostile()
                   ? flagIds_[static_cast<std::size_t>(i)]
                   : input_.ConsumeIntegral<std::int32_t>();
      WriteVector(vectorsA[i]);
      WriteVector(vectorsB[i]);
    }
  }

  FuzzedDataProvider& input_;
  const bool conforming_;
  aihost::HostPlan plan_;
  std::string planText_;
  std::vector<std::int32_t> teamIds_, otherIds_, flagIds_;
  std::int32_t firstCounts_[2] = {0, 0};
  std::vector<std::string> lines_;
};

void Send(int message) {
  std::int32_t reply = 0;
  const void* replySlots[1] = {&reply};
  if (message == IPC_MSG_INIT) {
    IPCProcessMsg(message, nullptr, replySlots);
    Require(reply == AI_INIT_REPLY, "IPC_MSG_INIT wrote no reply");
    return;
  }
  if (message == IPC_MSG_SET_CALLBACK) {
    IPCHostCallback callback = &HostPlayingHostCheck::Callback;
    const void* slots[1];
    std::memcpy(&slots[0], &callback, sizeof callback);
    IPCProcessMsg(message, slots, nullptr);
    return;
  }
  IPCProcessMsg(message, nullptr, nullptr);
}

bool Said(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

// What a host that answers by the protocol needs for a complete run (docs/host-check.md): its
// plan never needs a repair.
constexpr int kRequestsOfACompleteRun = 18;

// A match: init, callback, planning requests and world refreshes in an order the input picks
// (for a conforming host what a complete run needs, and up to three requests more, which follow
// the plan script's end, and one refresh), destroy.
void PlayMatch(FuzzedDataProvider& input, HostPlayingHostCheck& host, bool conforming) {
  Send(IPC_MSG_INIT);
  Send(IPC_MSG_SET_CALLBACK);
  const int requests = conforming ? kRequestsOfACompleteRun + input.ConsumeIntegralInRange(0, 3)
                                  : input.ConsumeIntegralInRange(0, 40);
  const int refreshAt = input.ConsumeIntegralInRange(0, requests);
  for (int request = 0; request <= requests; ++request) {
    if (request == refreshAt || (!conforming && input.ConsumeIntegralInRange(0, 7) == 0)) {
      host.BeginRefresh();
      Send(IPC_MSG_UPDATE_WORLD);
    }
    if (!conforming && input.ConsumeIntegralInRange(0, 15) == 0) {
      Send(input.PickValueInArray({IPC_MSG_INIT, IPC_MSG_SET_CALLBACK, IPC_MSG_DESTROY, 0, 1025}));
    }
    if (request < requests) Send(IPC_MSG_PLAN);
  }
  Send(IPC_MSG_DESTROY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool conforming = input.ConsumeIntegralInRange(0, 3) == 0;
  HostPlayingHostCheck host(input, conforming);
  PlayMatch(input, host, conforming);
  if (conforming) {
    if (!Said(host.lines(), "host-check: complete: ")) {
      for (const std::string& line : host.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    }
    Require(Said(host.lines(), "host-check: complete: "), "a conforming host got no complete run");
    for (const std::string& line : host.lines()) {
      if (line.compare(0, 17, "host-check: FAIL ") == 0 ||
          line.compare(0, 17, "host-check: WARN ") == 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        Require(false, "a conforming host got a FAIL or WARN");
      }
    }
  }
  return 0;
}
