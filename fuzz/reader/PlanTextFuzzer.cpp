// The plan-text reader on arbitrary bytes, cut at the first NUL as a host's text is. Whatever
// the bytes, reading stops at the end of the text without touching memory past it, and refuses
// only with its two errors. The skills read (also those before a refusal) must survive the round
// trip: written with ToString, joined with ", " and read again, they come back as the same
// classes with the same parameters, since the reader drops whitespace and so never yields a
// parameter containing it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "plan/CActionPlan.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/TruncatedSkillText.h"

namespace {

using fuzzcheck::Require;

bool Read(ai::CActionPlan& plan, const std::string& text) {
  try {
    plan.ParsePlanText(text);
    return true;
  } catch (const ai::UnknownHighSkill&) {
  } catch (const ai::TruncatedSkillText&) {
  }
  return false;
}

std::string Written(const ai::CActionPlan& plan) {
  std::string text;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    if (i > 0) text += ", ";
    text += plan.GetSkill(i)->ToString();
  }
  return text;
}

void RequireSameSkills(const ai::CActionPlan& read, const ai::CActionPlan& reread) {
  Require(read.GetSkillCount() == reread.GetSkillCount(), "round trip: skill count");
  for (std::int32_t i = 0; i < read.GetSkillCount(); ++i) {
    const ai::CHighSkill& a = *read.GetSkill(i);
    const ai::CHighSkill& b = *reread.GetSkill(i);
    Require(a.GetName() == b.GetName(), "round trip: skill name");
    Require(a.GetParamCount() == b.GetParamCount(), "round trip: parameter count");
    for (std::int32_t p = 0; p < a.GetParamCount(); ++p) {
      Require(*a.GetParam(p) == *b.GetParam(p), "round trip: parameter text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string text(bytes, strnlen(bytes, size));

  ai::CActionPlan plan;
  Read(plan, text);
  Require(plan.edits.count == 0, "reading logged an edit");
  fuzzcheck::RequireSoundPlanLists(plan);

  ai::CActionPlan reread;
  Require(Read(reread, Written(plan)), "round trip: the written skills were refused");
  RequireSameSkills(plan, reread);
  return 0;
}
