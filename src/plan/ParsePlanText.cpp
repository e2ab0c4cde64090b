// CActionPlan::ParsePlanText: the host's plan text into the working copy. It lives apart from
// the rest of the plan because it is the one part that depends on the configuration's registry.
#include <istream>
#include <locale>
#include <memory>
#include <streambuf>
#include <utility>

#include "containers/OwnedEntries.h"
#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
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

void CActionPlan::ParsePlanText(const std::string& text) {
  DeleteEdits();
  BorrowedTextBuffer buffer(text);
  std::istream in(&buffer);
  in.imbue(std::locale::classic());
  for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
    std::unique_ptr<CHighSkill> skill = CreateSkill(name);
    if (skill == nullptr) throw UnknownHighSkill();
    skill->ReadParams(in);
    AppendOwned(skills, std::move(skill));
  }
}

}  // namespace ai
