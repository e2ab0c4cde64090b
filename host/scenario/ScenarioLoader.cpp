// toml++ as Debian ships it is a compiled library built with exceptions on (its symbols live in
// the toml::v3::ex namespace), so this file keeps TOML_EXCEPTIONS at its default and catches
// toml::parse_error; switching exceptions off here would not link against that library.
#include "host/scenario/ScenarioLoader.h"

#include <toml++/toml.h>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>

#include "host/plan/HostSkillTextReader.h"
#include "host/session/ProtocolMessages.h"
#include "host/system/RegularFile.h"
#include "host/trace/TraceValue.h"

namespace aihost {
namespace {

// Each phrase carries its own article because FailType puts it after "not", as in "must be a
// string (like 'text'), not an integer".
const char* TypeName(toml::node_type type) {
  switch (type) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a floating-point number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    default: return "nothing";
  }
}

// The separator goes in front of a word once the text holds something, so {"x", "y"} gives "x, y"
// and an empty list gives an empty string.
std::string Joined(std::initializer_list<const char*> words) {
  std::string text;
  for (const char* word : words) text += (text.empty() ? "" : ", ") + std::string(word);
  return text;
}

// The parser's description, which quotes what it saw: its control bytes, line breaks included,
// as \xNN, so that the message stays one line of text. Its own escapes (\u0000) stay as written.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 is negative: it would count as below
    // 0x20 and its shifted value would index before the digits.
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass through, so non-ASCII text in the description stays readable; 0x7f
    // (DEL) is the one control byte above the printable ASCII range.
    if (byte >= 0x20 && byte != 0x7f) {
      line += c;
      continue;
    }
    static const char kDigits[] = "0123456789abcdef";
    // High half first, then low half: a line feed, 0x0a, gives the digits 0 and a, hence \x0a.
    line += "\\x";
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0x0f];
  }
  return line;
}

// toml++ counts lines from 1 and uses 0 for a node without a source position; FailAt leaves the
// line out of the message in that case.
int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// From the key's first byte to one past its value's last.
SourceSpan SpanOf(const toml::table& table, std::string_view name) {
  SourceSpan span;
  // Iterating gives the toml::key, which knows where the key itself was written; the node that
  // get() returns knows the place of the value alone. Without a match the span keeps its default
  // values.
  for (const auto& [key, value] : table) {
    if (key.str() != name) continue;
    span.line = static_cast<int>(key.source().begin.line);
    span.column = static_cast<int>(key.source().begin.column);
    span.endLine = static_cast<int>(value.source().end.line);
    span.endColumn = static_cast<int>(value.source().end.column);
  }
  return span;
}

// An array of tables written as [[sections]] of its own rather than as a value. A cycle holds
// no other table by the time this is asked: its keys' types are checked first.
bool IsSection(const toml::node& value) {
  const toml::array* array = value.as_array();
  // The empty test must come first, since get(0) on an empty array returns null. One element is
  // enough to tell: [[name]] headers add tables that are not inline, while an array written as a
  // value holds inline ones.
  return array != nullptr && !array->empty() && array->get(0)->is_table() &&
         !array->get(0)->as_table()->is_inline();
}

int KeysEndLine(const toml::table& table) {
  int end = LineOf(table);
  // The table iterates in the order of its keys, not of the file, so the largest line has to be
  // sought rather than taken from the last entry.
  for (const auto& [key, value] : table) {
    if (!IsSection(value)) end = std::max(end, static_cast<int>(value.source().end.line));
  }
  return end;
}

// Names of messages that the host sends are refused too, so an expectation that no callback could
// meet fails at loading instead of at every run.
bool IsCallbackMessageName(const std::string& name) {
  for (const ProtocolMessage& message : kProtocolMessages) {
    if (message.sender == MessageSender::Plugin && name == message.name) return true;
  }
  return false;
}

// Built from the same table and filter as IsCallbackMessageName, so the list in the error message
// and the check cannot drift apart.
std::string CallbackMessageNames() {
  std::string names;
  for (const ProtocolMessage& message : kProtocolMessages) {
    if (message.sender == MessageSender::Plugin)
      names += (names.empty() ? "" : ", ") + std::string(message.name);
  }
  return names;
}

// Turns the parsed TOML tree into a Scenario, throwing ScenarioError at the first problem. The
// methods take a `what` or `where` phrase that grows on the way down, as in "'x' of 'vector_a' of
// team player 2 of cycle 3", so a message names the exact place. The object keeps nothing but the
// path, and that is used for messages and Scenario::file, not for opening the file.
class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  [[noreturn]] void FailAt(int line, const std::string& problem) const {
    throw ScenarioError(path_ + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem);
  }
  [[noreturn]] void Fail(const toml::node& node, const std::string& problem) const {
    FailAt(LineOf(node), problem);
  }

  // Looks at the keys that are present, so a missing one passes; required keys are checked where
  // they are read. A misspelt optional key would otherwise be ignored and its default used without
  // a word.
  void CheckKeys(const toml::table& table, std::initializer_list<const char*> known,
                 const std::string& where) const {
    for (const auto& [key, value] : table) {
      bool found = false;
      for (const char* name : known) found = found || key.str() == name;
      if (!found) {
        FailAt(static_cast<int>(key.source().begin.line),
               "unknown key " + QuotedText(std::string(key.str())) + " in " + where +
                   "; the keys there are " + Joined(known));
      }
    }
  }

  [[noreturn]] void FailType(const toml::node& node, const std::string& what,
                             const std::string& expected) const {
    Fail(node, what + " must be " + expected + ", not " + TypeName(node.type()));
  }

  // A NUL inside the string is let through here; text bound for the plug-in goes through
  // TextWithoutNul instead.
  std::string String(const toml::node& node, const std::string& what) const {
    if (!node.is_string()) FailType(node, what, "a string (like 'text')");
    return node.as_string()->get();
  }

  // A float is refused even when it is whole, so 3.0 fails where 3 passes.
  std::int32_t Int32(const toml::node& node, const std::string& what) const {
    if (!node.is_integer()) FailType(node, what, "an integer (like 3)");
    const std::int64_t value = node.as_integer()->get();
    // TOML integers have 64 bits here, so the range is tested before the cast: 2147483647 passes,
    // while 2147483648 would change its value if it were merely cast.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      Fail(node,
           what + " is " + std::to_string(value) + ", which does not fit a signed 32-bit int");
    }
    return static_cast<std::int32_t>(value);
  }

  // An integer is accepted as well, so that x = 1 need not be written as 1.0. Past these two tests
  // FailType throws, which is why no return follows it.
  double Number(const toml::node& node, const std::string& what) const {
    if (node.is_floating_point()) return node.as_floating_point()->get();
    if (node.is_integer()) return static_cast<double>(node.as_integer()->get());
    FailType(node, what, "a number (like 1.5)");
  }

  // The reference points into the parsed tree and is valid as long as the root table in
  // ParseScenario lives.
  const toml::array& Array(const toml::node& node, const std::string& what,
                           const std::string& expected) const {
    if (!node.is_array()) FailType(node, what, expected);
    return *node.as_array();
  }

  const toml::table& Table(const toml::node& node, const std::string& what,
                           const std::string& expected) const {
    if (!node.is_table()) FailType(node, what, expected);
    return *node.as_table();
  }

  // A plan text and the plug-in's path go to C strings, which would end at a NUL: the plug-in
  // would get less than the scenario says, silently.
  std::string TextWithoutNul(const toml::node& node, const std::string& what) const {
    std::string text = String(node, what);
    // The offset reported is that of the first NUL, counted in bytes from 0 within the decoded
    // string, not within the file.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
      Fail(node, what + " holds a NUL character (\\u0000) at offset " + std::to_string(nul) +
                     "; the plug-in would get the text cut there, so leave it out");
    }
    return text;
  }

  // Serves both 'plan' and the expected plan. A SkillTextError knows its offset in the plan text
  // alone, so it is rethrown as a ScenarioError that adds the file, the line and the name of the
  // key.
  HostPlan Plan(const toml::node& node, const std::string& what) const {
    const std::string text = TextWithoutNul(node, what);
    try {
      return ReadPlanText(text);
    } catch (const SkillTextError& error) {
      Fail(node,
           what + ": " + error.what() + " at offset " + std::to_string(error.offset()) +
               "; write the plan as skills like GoToPoint(\"1.5\", \"-2\") separated by "
               "\", \" (a TOML literal string 'GoToPoint(\"1.5\")' keeps the quotes readable)");
    }
  }

  // Each key is optional, and one left out keeps the value that VectorValue starts with. The
  // coordinates take integers or floats, but 'tag' must be an integer.
  VectorValue Vector(const toml::node& node, const std::string& what) const {
    const toml::table& table =
        Table(node, what, "a table (like { x = 1.0, y = 2.0, z = 0.0, tag = 1 })");
    CheckKeys(table, {"x", "y", "z", "tag"}, what);
    VectorValue vector;
    if (const toml::node* x = table.get("x")) vector.x = Number(*x, "'x' of " + what);
    if (const toml::node* y = table.get("y")) vector.y = Number(*y, "'y' of " + what);
    if (const toml::node* z = table.get("z")) vector.z = Number(*z, "'z' of " + what);
    if (const toml::node* tag = table.get("tag")) vector.tag = Int32(*tag, "'tag' of " + what);
    return vector;
  }

  // CheckKeys cannot notice a missing id, so this does. Zero and negative ids are accepted, being
  // 32-bit ints like the others.
  std::int32_t RequiredId(const toml::table& table, const std::string& what) const {
    const toml::node* id = table.get("id");
    if (id == nullptr) Fail(table, what + " has no 'id'; add id = 1 (any 32-bit int)");
    return Int32(*id, "'id' of " + what);
  }

  // One of the two player lists: the ids in order, and the answers by id.
  void Players(const toml::node& node, const std::string& list, const std::string& cycle,
               std::vector<std::int32_t>& ids,
               std::map<std::int32_t, PlayerAnswer>& answers) const {
    const std::string what = "'" + list + "' in " + cycle;
    const toml::array& array =
        Array(node, what, "an array of tables (like [[cycle." + list + "]] sections)");
    // Players are counted from 1 in the messages, so array[0] is "team player 1 of cycle 1".
    for (std::size_t i = 0; i < array.size(); ++i) {
      const std::string player = list + " player " + std::to_string(i + 1) + " of " + cycle;
      const toml::table& table = Table(array[i], player, "a table (like { id = 7, value = 0.5 })");
      CheckKeys(table, {"id", "value", "vector_a", "vector_b"}, player);
      const std::int32_t id = RequiredId(table, player);
      // `answers` belongs to one list of one cycle, so the same id may stand in both "team" and
      // "opponents", or again in the next cycle.
      if (answers.count(id) != 0) {
        Fail(table, list + " player id " + std::to_string(id) + " appears twice in " + cycle +
                        "; the host answers each query by id, so give each player its own id");
      }
      // A key left out of the table leaves the matching member as PlayerAnswer initialises it.
      PlayerAnswer answer;
      if (const toml::node* value = table.get("value"))
        answer.value = Number(*value, "'value' of " + player);
      if (const toml::node* a = table.get("vector_a"))
        answer.vectorA = Vector(*a, "'vector_a' of " + player);
      if (const toml::node* b = table.get("vector_b"))
        answer.vectorB = Vector(*b, "'vector_b' of " + player);
      // The map sorts by id, so the order in the file survives only here: players 9 and 4 give ids
      // {9, 4}, while the map runs 4, 9.
      ids.push_back(id);
      answers.emplace(id, answer);
    }
  }

  // Flags stay a plain list in file order with the id inside each answer, so there is no map
  // beside it and no test for repeated ids.
  std::vector<FlagAnswer> Flags(const toml::node& node, const std::string& cycle) const {
    const toml::array& array =
        Array(node, "'flags' in " + cycle, "an array of tables (like [[cycle.flags]] sections)");
    std::vector<FlagAnswer> flags;
    for (std::size_t i = 0; i < array.size(); ++i) {
      const std::string flag = "flag " + std::to_string(i + 1) + " of " + cycle;
      const toml::table& table = Table(array[i], flag, "a table (like { id = 1 })");
      CheckKeys(table, {"id", "vector_a", "vector_b"}, flag);
      FlagAnswer answer;
      answer.id = RequiredId(table, flag);
      if (const toml::node* a = table.get("vector_a"))
        answer.vectorA = Vector(*a, "'vector_a' of " + flag);
      if (const toml::node* b = table.get("vector_b"))
        answer.vectorB = Vector(*b, "'vector_b' of " + flag);
      flags.push_back(answer);
    }
    return flags;
  }

  std::vector<Send> Sends(const toml::table& cycle, const std::string& where) const {
    const char* const choices = "any of \"plan\", \"world\", \"destroy\", \"init\"";
    const toml::node* node = cycle.get("send");
    // 'send' is the one key a cycle must have; ReadCycle also relies on it to find the indentation
    // of the keys.
    if (node == nullptr) {
      Fail(cycle, where + " has no 'send'; add send = [\"plan\"] (" + choices + ", in order)");
    }
    const toml::array& array =
        Array(*node, "'send' in " + where, "an array of strings (like [\"plan\", \"world\"])");
    if (array.empty()) Fail(*node, "'send' in " + where + " is empty; list " + choices);
    std::vector<Send> sends;
    // Order and repeats are kept: ["plan", "plan"] makes two planning requests in one cycle.
    for (const toml::node& entry : array) {
      const std::string word = String(entry, "each entry of 'send' in " + where);
      bool known = false;
      // Comparing with SendName keeps the spelling in one place, but a new Send value has to be
      // added to this list and to `choices` before a scenario can use it.
      for (Send send : {Send::Plan, Send::World, Send::Destroy, Send::Init}) {
        if (word == SendName(send)) {
          sends.push_back(send);
          known = true;
        }
      }
      if (!known)
        Fail(entry,
             "unknown send \"" + PrintableText(word) + "\" in " + where + "; use " + choices);
    }
    return sends;
  }

  // What the host answers in the cycle: the status and the world lists.
  HostScript Answers(const toml::table& table, const std::string& where) const {
    HostScript answers;
    if (const toml::node* status = table.get("status"))
      answers.status = Int32(*status, "'status' in " + where);
    if (const toml::node* team = table.get("team")) {
      // The list is made present before it is filled, so team = [] gives a list with no players,
      // whereas a missing 'team' leaves teamIds unset.
      answers.teamIds.emplace();
      Players(*team, "team", where, *answers.teamIds, answers.teamPlayers);
    }
    if (const toml::node* opponents = table.get("opponents")) {
      answers.otherIds.emplace();
      Players(*opponents, "opponents", where, *answers.otherIds, answers.otherPlayers);
    }
    if (const toml::node* flags = table.get("flags")) answers.flags = Flags(*flags, where);
    return answers;
  }

  // The number counts from 1 and names the cycle in messages. CheckKeys runs first, so a misspelt
  // key is reported as such rather than as a missing 'send'.
  Cycle ReadCycle(const toml::node& node, int number) const {
    const std::string where = "cycle " + std::to_string(number);
    const toml::table& table = Table(node, where, "a table (write it as a [[cycle]] section)");
    CheckKeys(table,
              {"send", "status", "plan", "team", "opponents", "flags", "note", kExpectEditText,
               kExpectNoEditText, kExpectPlan, kExpectLog, kExpectMessages},
              where);
    Cycle cycle;
    cycle.number = number;
    cycle.line = LineOf(table);
    cycle.sends = Sends(table, where);
    cycle.answers = Answers(table, where);
    if (const toml::node* plan = table.get("plan")) cycle.plan = Plan(*plan, "'plan' in " + where);
    if (const toml::node* note = table.get("note"))
      cycle.note = String(*note, "'note' in " + where);
    cycle.expect = Expectations(table, where);
    // An inline cycle, as in cycle = [{ send = ["plan"] }], has no lines of its own where a key
    // could be inserted; 0 tells UpdateCycle to leave it alone.
    cycle.keysEndLine = table.is_inline() ? 0 : KeysEndLine(table);
    // Columns count from 1, so a 'send' at column 3 gives two spaces. This must stay after Sends,
    // which has thrown by now if the key is missing; without a found key there would be no column
    // to subtract from.
    cycle.keyIndent = std::string(static_cast<std::size_t>(SpanOf(table, "send").column - 1), ' ');
    return cycle;
  }

  // An empty array passes and gives an empty list; EditTexts refuses that itself, while expect_log
  // = [] stands as a stated empty list.
  std::vector<std::string> Strings(const toml::node& node, const std::string& what) const {
    const toml::array& array = Array(node, what, "an array of strings (like [\"text\"])");
    std::vector<std::string> strings;
    for (const toml::node& entry : array) strings.push_back(String(entry, "each entry of " + what));
    return strings;
  }

  // expect_edit_text = 'text' or ['text', ...] (exact, in order), or expect_no_edit_text = true.
  std::optional<Stated<std::vector<std::string>>> EditTexts(const toml::table& cycle,
                                                            const std::string& where) const {
    const toml::node* texts = cycle.get(kExpectEditText);
    const toml::node* none = cycle.get(kExpectNoEditText);
    if (texts != nullptr && none != nullptr) {
      Fail(*none, std::string(kExpectNoEditText) + " and " + kExpectEditText + " in " + where +
                      " contradict each other; keep one");
    }
    if (none != nullptr) {
      // Writing false is refused rather than read as "some edit text is expected", a meaning this
      // key does not have.
      if (!none->is_boolean() || !none->as_boolean()->get()) {
        Fail(*none, std::string(kExpectNoEditText) + " in " + where +
                        " must be true; leave it out to expect nothing of the edit text");
      }
      // A present but empty list states that no edit text may come, which differs from the nullopt
      // below, where the scenario says nothing about it.
      return Stated<std::vector<std::string>>{{}, SpanOf(cycle, kExpectNoEditText)};
    }
    if (texts == nullptr) return std::nullopt;
    const std::string what = "'" + std::string(kExpectEditText) + "' in " + where;
    // The span covers the key as well as the value, so an update can swap this key for the
    // opposite one when the edit texts go away.
    Stated<std::vector<std::string>> stated{{}, SpanOf(cycle, kExpectEditText)};
    // A lone string is stored as a list of one, so later comparisons deal with a single form.
    if (texts->is_string()) {
      stated.value.push_back(String(*texts, what));
    } else {
      stated.value = Strings(*texts, what + " (a string, or an array of strings for several)");
    }
    if (stated.value.empty()) {
      Fail(*texts, what + " is empty; write " + kExpectNoEditText + " = true to expect none");
    }
    return stated;
  }

  std::vector<std::string> MessageNames(const toml::node& node, const std::string& what) const {
    // Strings has already thrown if the node is no array, so as_array() below is not null, and
    // names[i] comes from element i, which puts the error on that element's line.
    std::vector<std::string> names = Strings(node, what);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!IsCallbackMessageName(names[i])) {
        Fail(*node.as_array()->get(i), "unknown message \"" + PrintableText(names[i]) + "\" in " +
                                           what + "; the plug-in sends " + CallbackMessageNames());
      }
    }
    return names;
  }

  // Expectations that are left out stay unset, and a cycle with none of them counts as empty for
  // the runner and the updater.
  CycleExpectations Expectations(const toml::table& cycle, const std::string& where) const {
    CycleExpectations expect;
    expect.editTexts = EditTexts(cycle, where);
    const std::string in = "' in " + where;
    if (const toml::node* plan = cycle.get(kExpectPlan)) {
      // The plan is read and written out again, because the observed plan also comes from
      // WritePlanText: both sides then have the same form, and differences in how the file spells
      // it do not count.
      const HostPlan expected = Plan(*plan, "'" + std::string(kExpectPlan) + in);
      expect.planText = Stated<std::string>{WritePlanText(expected), SpanOf(cycle, kExpectPlan)};
    }
    if (const toml::node* log = cycle.get(kExpectLog)) {
      expect.logLines = Stated<std::vector<std::string>>{
          Strings(*log, "'" + std::string(kExpectLog) + in), SpanOf(cycle, kExpectLog)};
    }
    if (const toml::node* messages = cycle.get(kExpectMessages)) {
      expect.messages = Stated<std::vector<std::string>>{
          MessageNames(*messages, "'" + std::string(kExpectMessages) + in),
          SpanOf(cycle, kExpectMessages)};
    }
    return expect;
  }

  // The top-level plan is the one the host starts with. Unknown keys are checked before anything
  // is read, and the cycles come last, so a bad 'plugin' or 'plan' is reported ahead of any fault
  // in a cycle.
  Scenario ReadScenario(const toml::table& root) const {
    CheckKeys(root, {"description", "plugin", "plan", "cycle"}, "the top level");
    Scenario scenario;
    scenario.file = path_;
    if (const toml::node* description = root.get("description")) {
      scenario.description = String(*description, "'description'");
    }
    if (const toml::node* plugin = root.get("plugin")) {
      scenario.plugin = TextWithoutNul(*plugin, "'plugin'");
      scenario.pluginLine = LineOf(*plugin);
      if (scenario.plugin.empty())
        Fail(*plugin, "'plugin' is empty; name a configuration or a library path");
    }
    if (const toml::node* plan = root.get("plan")) scenario.plan = Plan(*plan, "'plan'");
    const toml::node* cycles = root.get("cycle");
    // With no 'cycle' key there is no node to point at, so the message goes without a line; the
    // empty array below does have one.
    if (cycles == nullptr) FailAt(0, "no cycles; add a [[cycle]] section with send = [\"plan\"]");
    const toml::array& array =
        Array(*cycles, "'cycle'", "an array of tables (write each as a [[cycle]] section)");
    if (array.empty()) Fail(*cycles, "no cycles; add a [[cycle]] section with send = [\"plan\"]");
    for (std::size_t i = 0; i < array.size(); ++i) {
      scenario.cycles.push_back(ReadCycle(array[i], static_cast<int>(i + 1)));
    }
    return scenario;
  }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path, std::uintmax_t sizeLimit) {
  const std::string why = WhyNotARegularFile(path);
  // The reason is compared as text, so it must match the wording WhyNotARegularFile uses;
  // otherwise a missing file gets the general message with its less fitting advice.
  if (why == "no such file") throw ScenarioError(path + ": no such file; check the path");
  if (!why.empty()) throw ScenarioError(path + ": " + why + "; give a scenario file");
  // The file can still change or vanish after the check above, so errors from the read itself are
  // turned into ScenarioError as well.
  try {
    return ReadRegularFile(path, sizeLimit);
  } catch (const FileTooLarge& error) {
    // Handlers are tried in order, so this one stands before the general FileError to add the hint
    // about the option.
    throw ScenarioError(path + ": " + error.what() + "; --max-scenario-size raises the limit");
  } catch (const FileError& error) {
    throw ScenarioError(path + ": " + error.what());
  }
}

}  // namespace

// The enum value is the index, so a new Send value needs its name at the same position here, or
// the lookup reads past the array.
const char* SendName(Send send) {
  static const char* const kNames[] = {"plan", "world", "destroy", "init"};  // in Send's order
  return kNames[static_cast<int>(send)];
}

Scenario ParseScenario(const std::string& text, const std::string& path) {
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    // Syntax errors show line and column, as in "path:3:7:", whereas Reader's messages show the
    // line alone.
    const toml::source_position& at = error.source().begin;
    throw ScenarioError(path + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                        ": TOML syntax error: " + OneLine(std::string(error.description())) +
                        "; fix the TOML syntax there");
  }
  // `root` outlives this call, which matters because Reader works with references into it; the
  // Scenario takes its own strings and numbers out of them.
  return Reader(path).ReadScenario(root);
}

// The text is returned unparsed, so broken TOML is not noticed here.
std::string ReadScenarioFile(const std::string& path, std::uintmax_t sizeLimit) {
  return ReadFile(path, sizeLimit);
}

// Both the reading and the parsing are inside the try, since either may run out of memory on a
// huge file. A ScenarioError passes through unchanged.
Scenario LoadScenario(const std::string& path, std::uintmax_t sizeLimit) {
  try {
    return ParseScenario(ReadFile(path, sizeLimit), path);
  } catch (const std::bad_alloc&) {
    throw ScenarioError(path + ": out of memory while reading it; is it a scenario file?");
  }
}

}  // namespace aihost
