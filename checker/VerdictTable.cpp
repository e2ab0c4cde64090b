/*
 * Keeps one entry per named check and folds each recorded outcome into it. Record raises the
 * entry's verdict when the new one is worse, counts the run, and decides whether the outcome earns
 * a log line; the counting and summary methods then read the same entries. The two text helpers at
 * the end make foreign bytes printable, one for log lines and one for JSON.
 */
#include "VerdictTable.h"

#include <cstdio>

#include "CheckNames.h"
#include "PlanScript.h"

namespace hostcheck {
namespace {

// A failing host repeats its fault on every request; a few lines show it, the rest only count.
constexpr int kLinesPerCheck = 5;

std::string Escaped(unsigned char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  // The longest result is four characters and the terminator, such as \x07, so eight bytes hold
  // it.
  char code[8];
  std::snprintf(code, sizeof code, "\\x%02x", c);
  return code;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "PASS";
    case Verdict::Warn: return "WARN";
    case Verdict::Fail: return "FAIL";
    case Verdict::NotRun: break;
  }
  return "NOT RUN";
}

VerdictTable::VerdictTable() {
  // The entries are made once, here, all at NotRun; Record only looks names up and adds none.
  for (const char* name : PlanStepNames()) Add(name, true);
  for (const char* name : kAnswerChecks) Add(name, false);
}

void VerdictTable::Add(const char* name, bool planStep) {
  CheckState check;
  check.name = name;
  check.planStep = planStep;
  checks_.push_back(check);
}

CheckState* VerdictTable::Find(const std::string& name) {
  for (CheckState& check : checks_) {  // GCOVR_EXCL_BR_LINE: every name asked for is there
    if (check.name == name) return &check;
  }
  return nullptr;  // GCOVR_EXCL_LINE
}

std::string VerdictTable::Record(const std::string& name, Verdict verdict,
                                 const std::string& reason) {
  CheckState* check = Find(name);
  // Every check recorded is one of host-check's own names, with a verdict of its run.
  if (check == nullptr || verdict == Verdict::NotRun) return {};  // GCOVR_EXCL_BR_LINE
  ++check->runs;
  if (verdict == Verdict::Warn) ++check->warnings;
  if (verdict == Verdict::Fail) ++check->failures;
  // Relies on the order of the enum, NotRun < Pass < Warn < Fail. An equal verdict is not worse,
  // so the reason of the first one stays.
  const bool worse = verdict > check->verdict;
  if (worse) {
    check->verdict = verdict;
    check->reason = reason;
  }
  // The PASS line uses up one of the five: a PASS followed by six FAILs shows the PASS and four
  // FAILs, and the last two are only counted. A PASS after a WARN or FAIL is not shown, because it
  // is no longer the first run.
  const bool show =
      verdict == Verdict::Pass ? check->runs == 1 && worse : check->linesShown < kLinesPerCheck;
  if (!show) return {};
  ++check->linesShown;
  return std::string("host-check: ") + VerdictName(verdict) + " " + name + ": " + reason;
}

Verdict VerdictTable::VerdictOf(const std::string& name) const {
  for (const CheckState& check : checks_) {  // GCOVR_EXCL_BR_LINE: every name asked for is there
    if (check.name == name) return check.verdict;
  }
  return Verdict::NotRun;  // GCOVR_EXCL_LINE
}

std::size_t VerdictTable::Count(Verdict verdict) const {
  std::size_t n = 0;
  for (const CheckState& check : checks_) n += check.verdict == verdict ? 1 : 0;
  return n;
}

std::string VerdictTable::NotRunNames() const {
  std::string names;
  for (const CheckState& check : checks_) {
    if (check.verdict == Verdict::NotRun) names += (names.empty() ? "" : ", ") + check.name;
  }
  return names;
}

std::string VerdictTable::Summary(const std::string& after) const {
  return "host-check: after " + after + ": " + std::to_string(Count(Verdict::Pass)) + " PASS, " +
         std::to_string(Count(Verdict::Fail)) + " FAIL, " + std::to_string(Count(Verdict::Warn)) +
         " WARN, " + std::to_string(Count(Verdict::NotRun)) + " not run yet";
}

std::string Quoted(const std::string& text, std::size_t limit) {
  std::string out = "'";
  // The limit counts bytes of the input, not of the escaped output, so the result can be longer
  // than the limit. With the default of 240, a text of 300 bytes ends in "(cut; 300 bytes in
  // all)".
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      out += c == '\\' ? std::string("\\\\") : Escaped(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += "'";
  if (text.size() > limit) out += " (cut; " + std::to_string(text.size()) + " bytes in all)";
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += raw;
    } else if (c < 0x20 || c >= 0x7f) {
      // Bytes of any character set: each one a code point of its own, so the file stays JSON.
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += raw;
    }
  }
  return out + "\"";
}

}  // namespace hostcheck
