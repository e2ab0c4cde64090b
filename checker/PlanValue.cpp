/*
 * Turns plan texts into skill lists and skill lists back into text. Reading is one pass with a
 * single position that only moves forward: skip to a name, read one whole skill, repeat until no
 * name is left. The first departure from the format ends the reading with a message naming the
 * byte.
 */
#include "PlanValue.h"

#include <cctype>
#include <cstddef>
#include <string>

#include "CNamedSkill.h"

namespace hostcheck {
namespace {

// The cast matters: isalnum is undefined for negative values, and bytes from 0x80 up are negative
// where char is signed.
bool BeginsName(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Raised inside the reader only; Read turns it into the reading's problem.
struct Unreadable {
  std::string problem;
};

class StrictReader {
 public:
  explicit StrictReader(const std::string& text) : text_(text) {}

  PlanReading Read() {
    PlanReading reading;
    try {
      while (SkipToName()) reading.plan.push_back(Skill());
      // Reached only when no skill threw. After a failure the skills completed before it stay in
      // the plan, so look at readable first.
      reading.readable = true;
    } catch (const Unreadable& unreadable) {
      reading.problem = unreadable.problem;
    }
    return reading;
  }

 private:
  bool SkipToName() {
    while (at_ < text_.size() && !BeginsName(text_[at_])) ++at_;
    return at_ < text_.size();
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw Unreadable{"at byte " + std::to_string(at_) + ": " + what};
  }

  bool Next(char c) const { return at_ < text_.size() && text_[at_] == c; }

  SkillValue Skill() {
    SkillValue skill;
    while (at_ < text_.size() && BeginsName(text_[at_])) skill.name += text_[at_++];
    if (!Next('(')) Fail("expected '(' right after the skill name '" + skill.name + "'");
    ++at_;
    if (Next(')')) {
      ++at_;
      return skill;
    }
    for (;;) {
      skill.params.push_back(Param());
      if (Next(')')) {
        ++at_;
        return skill;
      }
      // At the end of the text compare sees fewer than two bytes and differs, so a missing ')'
      // fails here too.
      if (text_.compare(at_, 2, ", ") != 0) {
        Fail("expected ', ' or ')' after a parameter of '" + skill.name + "'");
      }
      at_ += 2;
    }
  }

  std::string Param() {
    if (!Next('"')) Fail("expected the opening double quote of a parameter");
    ++at_;
    std::string param;
    // A quote followed by another quote is one quote of the value, a lone one closes it: "a""b"
    // gives a"b.
    for (;;) {
      if (at_ >= text_.size()) Fail("the text ends inside a parameter");
      const char c = text_[at_++];
      if (c != '"') {
        param += c;
      } else if (Next('"')) {
        param += '"';
        ++at_;
      } else {
        return param;
      }
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string CanonicalPlanText(const PlanValue& plan) {
  std::string text;
  for (const SkillValue& skill : plan) {
    if (!text.empty()) text += ", ";
    text += CNamedSkill(skill.name, skill.params).ToString();
  }
  return text;
}

PlanReading ReadHostPlanText(const std::string& text) { return StrictReader(text).Read(); }

}  // namespace hostcheck
