// The "GoToPoint" skill. Defined entirely here, so that a plug-in contains the class exactly when
// its skill registry or planning step uses it. Destructor and copy constructor are the implicit
// ones: the class has no fields of its own.
#pragma once

#include <string>

#include "skills/CHighSkill.h"

namespace ai {

class CGoToPointHighSkill : public CHighSkill {
 public:  // GCOVR_EXCL_BR_START: -O0 cleanups, no decision (docs/reliability.md)
  std::string GetName() const override { return "GoToPoint"; }
  CHighSkill* Clone() const override { return new CGoToPointHighSkill(*this); }
};  // GCOVR_EXCL_BR_STOP

}  // namespace ai
