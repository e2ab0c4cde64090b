// The verdicts of host-check: every named check with its verdict so far and the reason, the
// one-line log texts that announce them, the summary lines, and the quoting of texts for log
// lines and the JSON report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hostcheck {

enum class Verdict { NotRun, Pass, Warn, Fail };

const char* VerdictName(Verdict verdict);

struct CheckState {
  std::string name;
  bool planStep = false;
  Verdict verdict = Verdict::NotRun;
  std::string reason;  // of the first outcome with the check's worst verdict
  int runs = 0;
  int warnings = 0;
  int failures = 0;
  int linesShown = 0;
};

class VerdictTable {
 public:
  // Knows every check from the start, in the order of the documentation, so that the summary
  // can say what has not run yet.
  VerdictTable();

  // Adds one outcome of a check; the check keeps its worst verdict. Returns the log line that
  // announces it, or the empty text when it need not be shown again (a PASS is shown the first
  // time, a WARN or FAIL up to a few times per check).
  std::string Record(const std::string& name, Verdict verdict, const std::string& reason);

  // "host-check: after insert-0: 3 PASS, 0 FAIL, 0 WARN, 23 not run yet"
  std::string Summary(const std::string& after) const;
  std::size_t Count(Verdict verdict) const;
  bool Complete() const { return Count(Verdict::NotRun) == 0; }
  // Whether any of `names` has not run yet.
  template <std::size_t N>
  bool AnyNotRun(const char* const (&names)[N]) const {
    for (const char* name : names) {
      if (VerdictOf(name) == Verdict::NotRun) return true;
    }
    return false;
  }
  Verdict VerdictOf(const std::string& name) const;
  // The names of the checks not run yet, joined with ", ".
  std::string NotRunNames() const;

  const std::vector<CheckState>& checks() const { return checks_; }

 private:
  void Add(const char* name, bool planStep);
  CheckState* Find(const std::string& name);

  std::vector<CheckState> checks_;
};

// Characters a log line or a JSON string cannot carry as they are, written as escapes; long
// texts cut to `limit` bytes with the full length said.
std::string Quoted(const std::string& text, std::size_t limit = 240);
std::string JsonString(const std::string& text);

}  // namespace hostcheck
