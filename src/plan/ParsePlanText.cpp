// CActionPlan::ParsePlanText: the host's plan text into the working copy. It lives apart from
// the rest of the plan because it is the one part that depends on the configuration's registry.
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

#include "containers/OwnedEntries.h"
#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextCursor.h"
#include "skills/SkillTextReader.h"

namespace ai {
namespace {

// A read-only stream buffer over the text itself: the reader takes the characters straight from
// the caller's string instead of from a second copy of it.
class BorrowedTextBuffer : public std::streambuf {
 public:
  explicit BorrowedTextBuffer(const std::string& text) {
    // The get area is only ever read; the cast serves the streambuf interface.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace

// The stream is not imbued with a locale: its reader takes characters from the buffer and
// classifies them by hand, and never consults one (the imbue cost a tenth of a small request).
void CActionPlan::ParsePlanText(const std::string& text) {
  DeleteEdits();
  BorrowedTextBuffer buffer(text);
  std::istream in(&buffer);
  ReadSkills(in);
}

// One cursor reads the whole text, so the reads of the skills share one set-up of it. Each new
// skill's parameters are read with ReadParamList rather than ReadParams, which would first clear
// the empty list of a skill just made.
void CActionPlan::ReadSkills(std::istream& in) {
  SkillTextCursor cursor(in);
  std::string gathered;
  for (std::string_view name = ReadSkillName(cursor, gathered); !name.empty();
       name = ReadSkillName(cursor, gathered)) {
    std::unique_ptr<CHighSkill> skill = CreateSkill(name);
    if (skill == nullptr) throw UnknownHighSkill();
    ReadParamList(cursor, *skill);
    AppendOwned(skills, std::move(skill));
  }
}

}  // namespace ai
