// How a recorded callback call reads in the traces: each message with the slots the plug-in
// passed and what the host wrote, including the calls a careless or hostile plug-in makes (null
// arrays, negative sizes) and the answers a scenario leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/trace/CallDescription.h"

namespace {

using aihost::CallRecord;
using aihost::HostScript;

// Any non-null slot: the description only asks whether the plug-in gave one.
const int kSlotStorage = 0;
// The address of a real object, so it compares unequal to null wherever a case puts it. Nothing
// needs to be read through it, and nullptr in the same lists stands for a slot the plug-in passed
// as null.
const void* const kSet = &kSlotStorage;

// A case starts from a default CallRecord and HostScript and fills in just what it needs, so a
// field that fill leaves alone stands for something the plug-in did not pass or the scenario does
// not answer.
struct CallCase {
  const char* what;
  int message;
  // Sets both sides of the call: the record holds what was passed and what the slots held before
  // and after, the script what the scenario wanted answered. The two must agree, since nothing
  // here derives one from the other.
  std::function<void(CallRecord&, HostScript&)> fill;
  // The whole expected text, compared for equality. The part before the arrow is the call as the
  // plug-in made it, the part after it the host's answer.
  std::string line;
};

// The parentheses choose the constructor that takes a count and a character; braces would be read
// as a list of characters.
std::string Repeated(std::size_t n) { return std::string(n, 'x'); }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the loop in the test.
const std::vector<CallCase>& Cases() {
  static const std::vector<CallCase> cases = {
      {"plan text without either slot", IPC_MSG_GET_PLAN_TEXT, [](CallRecord&, HostScript&) {},
       "IPC_MSG_GET_PLAN_TEXT(flag=null, text=no slot)"},
      {"plan text released: no answer", IPC_MSG_GET_PLAN_TEXT,
       [](CallRecord& c, HostScript&) {
         // With the flag at 0 the call asks for no text, so the expected line has no arrow at all.
         // The same silence with the flag at 1 has to read as unwritten, as the stale pointer case
         // below shows.
         c.flag = false;
         c.outputSlots = {kSet};
       },
       "IPC_MSG_GET_PLAN_TEXT(flag=0, text=null)"},
      {"plan text answered", IPC_MSG_GET_PLAN_TEXT,
       [](CallRecord& c, HostScript&) {
         c.flag = true;
         c.outputSlots = {kSet};
         // pointerOnEntry stays at its default, hence text=null before the arrow: that part tells
         // what the slot held on entry, not what was answered.
         c.answeredText = "Kick(\"a\")";
       },
       "IPC_MSG_GET_PLAN_TEXT(flag=1, text=null) -> text='Kick(\"a\")'"},
      {"plan text left unwritten over a stale pointer", IPC_MSG_GET_PLAN_TEXT,
       [](CallRecord& c, HostScript&) {
         c.flag = true;
         c.outputSlots = {kSet};
         // The slot already holds a pointer when the call comes in and no text is answered. The
         // old pointer shows as text=set and must not be taken for an answer.
         c.pointerOnEntry = kSet;
       },
       "IPC_MSG_GET_PLAN_TEXT(flag=1, text=set) -> text=unwritten"},
      {"plan text as long as is shown", IPC_MSG_GET_PLAN_TEXT,
       [](CallRecord& c, HostScript&) {
         c.flag = true;
         c.outputSlots = {kSet};
         // 256 characters is the longest text still quoted in full; together with the next case,
         // at 257, this pins the limit from both sides.
         c.answeredText = Repeated(256);
       },
       "IPC_MSG_GET_PLAN_TEXT(flag=1, text=null) -> text='" + Repeated(256) + "'"},
      {"plan text too long to show", IPC_MSG_GET_PLAN_TEXT,
       [](CallRecord& c, HostScript&) {
         c.flag = true;
         c.outputSlots = {kSet};
         // One character over the limit: the text itself disappears from the line and its size in
         // bytes takes its place.
         c.answeredText = Repeated(257);
       },
       "IPC_MSG_GET_PLAN_TEXT(flag=1, text=null) -> text_bytes=257"},

      {"status without a slot", IPC_MSG_GET_STATUS, [](CallRecord&, HostScript&) {},
       "IPC_MSG_GET_STATUS(status=no slot)"},
      {"status answered", IPC_MSG_GET_STATUS,
       [](CallRecord& c, HostScript& s) {
         // The scripted status and the value after the answer are both 3, while the 7 found on
         // entry appears before the arrow.
         s.status = 3;
         c.countsOnEntry = {7};
         c.countsAfterAnswer = {3};
       },
       "IPC_MSG_GET_STATUS(status=7) -> status=3"},
      {"status left unwritten", IPC_MSG_GET_STATUS,
       [](CallRecord& c, HostScript&) {
         c.countsOnEntry = {7};
         // The script has no status and the slot still holds its 7, so the answer must read as
         // unwritten and not as a status of 7.
         c.countsAfterAnswer = {7};
       },
       "IPC_MSG_GET_STATUS(status=7) -> status=unwritten"},

      {"player ids without both size slots", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript&) { c.outputSlots = {kSet}; },
       "IPC_MSG_GET_PLAYER_IDS(sizes=no slot)"},
      // Each size written from its list, from a count alone, or not at all.
      {"player sizes: a list, and nothing", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         // Two ids make the team size 2. The opponents have neither a list nor a count, so their
         // size reads as unwritten although the slot holds 0.
         s.teamIds = {{4, 5}};
         // Just the two size slots are recorded. Both id arrays then read as null, and the answer
         // consists of sizes instead of ids.
         c.outputSlots = {kSet, kSet};
         c.countsOnEntry = {0, 0};
         c.countsAfterAnswer = {2, 0};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[0, 0], ids=[null, null]) -> sizes=[2, unwritten]"},
      {"player sizes: a negative count without a list, and a list", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         // A scripted count is shown as it stands, without being raised to zero, so a trace
         // reveals a host that sends a nonsensical size.
         s.teamCountInFirstCall = -1;
         s.otherIds = {{9}};
         c.outputSlots = {kSet, kSet};
         c.countsOnEntry = {0, 0};
         c.countsAfterAnswer = {-1, 1};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[0, 0], ids=[null, null]) -> sizes=[-1, 1]"},
      {"player sizes: nothing, and a count without a list", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         // Mirrors the first sizes case with the sides swapped, so a mix-up of team and opponents
         // would show.
         s.otherCountInFirstCall = 3;
         c.outputSlots = {kSet, kSet};
         c.countsOnEntry = {0, 0};
         c.countsAfterAnswer = {0, 3};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[0, 0], ids=[null, null]) -> sizes=[unwritten, 3]"},
      {"player ids cut to what was allocated, a negative size as none", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         s.teamIds = {{4, 5}};
         s.otherIds = {{9}};
         c.outputSlots = {kSet, kSet, kSet, kSet};
         // The sizes on entry limit how many ids are listed. Of the team's 4 and 5 just the 4 fits
         // into one place; -3 counts as no room, so the opponents' 9 is dropped and the list is
         // empty.
         c.countsOnEntry = {1, -3};
         // Neither size changed during the call, so the line ends without a sizes part.
         c.countsAfterAnswer = {1, -3};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[1, -3], ids=[set, set]) -> team=[4], opponents=[]"},
      {"player ids: one array null, a size changed in the second call", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         s.teamIds = {{4}};
         // The opponents' size goes from 2 to 0, and one changed size is enough to add both to the
         // end of the line: sizes=[2, 0].
         s.otherCountInSecondCall = 0;
         // The slots are the two sizes, then the team's array, then the opponents'. The null team
         // array reads as no slot even though ids are scripted for it, while the opponents have an
         // array but no ids and read as unwritten.
         c.outputSlots = {kSet, kSet, nullptr, kSet};
         c.countsOnEntry = {2, 2};
         c.countsAfterAnswer = {2, 0};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[2, 2], ids=[null, set]) -> team=no slot, "
       "opponents=unwritten, sizes=[2, 0]"},
      {"player ids: the other array null, the other size changed", IPC_MSG_GET_PLAYER_IDS,
       [](CallRecord& c, HostScript& s) {
         s.otherIds = {{9, 8}};
         // The previous case with the sides swapped: now the team has an array without ids, and
         // its size is the one that changes.
         s.teamCountInSecondCall = 0;
         c.outputSlots = {kSet, kSet, kSet, nullptr};
         c.countsOnEntry = {2, 2};
         c.countsAfterAnswer = {0, 2};
       },
       "IPC_MSG_GET_PLAYER_IDS(sizes=[2, 2], ids=[set, null]) -> team=unwritten, "
       "opponents=no slot, sizes=[0, 2]"},

      {"player query without its inputs", IPC_MSG_GET_PLAYER, [](CallRecord&, HostScript&) {},
       "IPC_MSG_GET_PLAYER(team=null, id=null)"},
      {"player query without its id", IPC_MSG_GET_PLAYER,
       [](CallRecord& c, HostScript&) { c.flag = true; }, "IPC_MSG_GET_PLAYER(team=1, id=null)"},
      {"team player answered in part", IPC_MSG_GET_PLAYER,
       [](CallRecord& c, HostScript& s) {
         // The three parts are value, vector A and vector B. Each is optional by itself, so the
         // missing last one reads as unwritten beside two that were answered. Whole numbers appear
         // without a decimal point.
         s.teamPlayers[4] = {1.5, aihost::VectorValue{1, -2, 0.25, 7}, std::nullopt};
         c.flag = true;
         c.number = 4;
         c.outputSlots = {kSet, kSet, kSet};
       },
       "IPC_MSG_GET_PLAYER(team=1, id=4) -> value=1.5, vector_a=(x=1, y=-2, z=0.25, tag=7), "
       "vector_b=unwritten"},
      {"an opponent is looked up among the opponents", IPC_MSG_GET_PLAYER,
       [](CallRecord& c, HostScript& s) {
         // Id 4 exists among the team's players alone. With the flag at 0 the lookup must not find
         // it there, so all three answers read as unwritten instead of value=1.5.
         s.teamPlayers[4] = {1.5, std::nullopt, std::nullopt};
         c.flag = false;
         c.number = 4;
         c.outputSlots = {kSet, kSet, kSet};
       },
       "IPC_MSG_GET_PLAYER(team=0, id=4) -> value=unwritten, vector_a=unwritten, "
       "vector_b=unwritten"},
      {"player answer slots left null", IPC_MSG_GET_PLAYER,
       [](CallRecord& c, HostScript& s) {
         // All three parts are scripted, but a null slot comes first: no slot is reported for
         // value and vector B whatever the script holds.
         s.teamPlayers[4] = {1.5, aihost::VectorValue{1, 2, 3, 4}, aihost::VectorValue{}};
         c.flag = true;
         c.number = 4;
         c.outputSlots = {nullptr, kSet, nullptr};
       },
       "IPC_MSG_GET_PLAYER(team=1, id=4) -> value=no slot, vector_a=(x=1, y=2, z=3, tag=4), "
       "vector_b=no slot"},

      {"flags without a count slot", IPC_MSG_GET_FLAGS, [](CallRecord&, HostScript&) {},
       "IPC_MSG_GET_FLAGS(count=no slot)"},
      {"flag count from the list", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript& s) {
         // No count is scripted, so the expected count of 2 is the length of this list.
         s.flags = {{{11, std::nullopt, std::nullopt}, {12, std::nullopt, std::nullopt}}};
         c.outputSlots = {kSet};
         c.countsOnEntry = {0};
         c.countsAfterAnswer = {2};
       },
       "IPC_MSG_GET_FLAGS(count=0, arrays=null) -> count=2"},
      {"flag count negative without a list", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript& s) {
         s.flagCountInFirstCall = -4;
         c.outputSlots = {kSet};
         c.countsOnEntry = {0};
         c.countsAfterAnswer = {-4};
       },
       "IPC_MSG_GET_FLAGS(count=0, arrays=null) -> count=-4"},
      {"flag count left unwritten", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript&) {
         c.outputSlots = {kSet};
         c.countsOnEntry = {0};
         c.countsAfterAnswer = {0};
       },
       "IPC_MSG_GET_FLAGS(count=0, arrays=null) -> count=unwritten"},
      {"flags cut to what was allocated, a null vector pointer, the count changed",
       IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript& s) {
         // Three flags against room for two: flag 13 is left out of the ids and of both vector
         // lists.
         s.flags = {{{11, aihost::VectorValue{1, 0, 0, 1}, std::nullopt},
                     {12, std::nullopt, aihost::VectorValue{0, 2, 0, 2}},
                     {13, std::nullopt, std::nullopt}}};
         s.flagCountInSecondCall = 1;
         // The slots are the count, the ids, the array of A pointers and the array of B pointers,
         // in that order.
         c.outputSlots = {kSet, kSet, kSet, kSet};
         c.countsOnEntry = {2};
         // Two flags give two pointers for each array, so entries 0 and 1 belong to A and 2 and 3
         // to B. Flag 12 has a null A pointer and reads as no slot; flag 11 has a B pointer but no
         // scripted vector and reads as unwritten.
         c.vectorPointers = {kSet, nullptr, kSet, kSet};  // array A, then array B
         // The count fell from 2 to 1 in the call, which adds count=[1] to the line. The lists
         // still have two entries, because they follow the count on entry.
         c.countsAfterAnswer = {1};
       },
       "IPC_MSG_GET_FLAGS(count=2, arrays=set) -> ids=[11, 12], vector_a=[(x=1, y=0, z=0, "
       "tag=1), no slot], vector_b=[unwritten, (x=0, y=2, z=0, tag=2)], count=[1]"},
      {"flags: only the second vector array given", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript& s) {
         s.flags = {{{11, aihost::VectorValue{}, aihost::VectorValue{5, 6, 7, 8}}}};
         c.outputSlots = {kSet, nullptr, nullptr, kSet};
         c.countsOnEntry = {1};
         // A null array contributes no entries here, so B's pointers start at index 0 and not
         // after a gap for A.
         c.vectorPointers = {kSet};  // array B's only
         c.countsAfterAnswer = {1};
       },
       "IPC_MSG_GET_FLAGS(count=1, arrays=set) -> ids=no slot, vector_a=no slot, "
       "vector_b=[(x=5, y=6, z=7, tag=8)]"},
      {"flags left unanswered in the second call", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript&) {
         c.outputSlots = {kSet, kSet, kSet, kSet};
         c.countsOnEntry = {1};
         // Pointers for both arrays are recorded, yet without a scripted list the line stops at
         // ids=unwritten and mentions neither vectors nor count.
         c.vectorPointers = {kSet, kSet};
         c.countsAfterAnswer = {1};
       },
       "IPC_MSG_GET_FLAGS(count=1, arrays=set) -> ids=unwritten"},
      {"flags: only the first vector array given", IPC_MSG_GET_FLAGS,
       [](CallRecord& c, HostScript& s) {
         s.flags = {{{11, aihost::VectorValue{1, 2, 3, 4}, std::nullopt}}};
         // The list ends after the third slot. A missing fourth entry must read like a null one:
         // vector_b=no slot.
         c.outputSlots = {kSet, nullptr, kSet};
         c.countsOnEntry = {1};
         c.vectorPointers = {kSet};
         c.countsAfterAnswer = {1};
       },
       "IPC_MSG_GET_FLAGS(count=1, arrays=set) -> ids=no slot, "
       "vector_a=[(x=1, y=2, z=3, tag=4)], vector_b=no slot"},

      {"log line", IPC_MSG_LOG,
       [](CallRecord& c, HostScript&) {
         c.number = 2;
         // The quote must come out with a backslash and the newline as \x0a, which keeps the call
         // on one line. The expected text is a raw string, so its backslashes are literal.
         c.text = "it's\n";
       },
       R"~(IPC_MSG_LOG(level=2, text='it\'s\x0a'))~"},
      {"log line without its slots", IPC_MSG_LOG, [](CallRecord&, HostScript&) {},
       "IPC_MSG_LOG(level=null, text=null)"},
      {"edit text", IPC_MSG_EDIT_PLAN,
       [](CallRecord& c, HostScript&) { c.text = "insert -1 Kick(\"a\")"; },
       "IPC_MSG_EDIT_PLAN(text='insert -1 Kick(\"a\")')"},
      {"edit text slot null", IPC_MSG_EDIT_PLAN, [](CallRecord&, HostScript&) {},
       "IPC_MSG_EDIT_PLAN(text=null)"},
      {"a message of no protocol", 99, [](CallRecord&, HostScript&) {},
       "99(message=not of this protocol)"},
  };
  return cases;
}

TEST(CallDescription, EachCallReadsAsItsSlotsAndTheHostsAnswer) {
  for (const CallCase& c : Cases()) {
    // Both objects are made anew for each case, so nothing one case sets can leak into the next.
    CallRecord call;
    call.message = c.message;
    HostScript script;
    c.fill(call, script);
    const aihost::CallDescription description = aihost::DescribeCall(call, script);
    // The number is kept beside the readable text, and also for 99, which has no name in the
    // protocol. EXPECT lets the remaining cases run after a mismatch, and the case's name tells
    // which one failed.
    EXPECT_EQ(description.number, c.message) << c.what;
    EXPECT_EQ(aihost::CallText(description), c.line) << c.what;
  }
}

}  // namespace
