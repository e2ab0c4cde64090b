// Where the checks put their outcomes: recorded in the report and announced in the host's log.
#pragma once

#include <string>

#include "VerdictTable.h"

namespace hostcheck {

class Verdicts {
 public:
  virtual void Record(const std::string& check, Verdict verdict, const std::string& reason) = 0;

 protected:
  ~Verdicts() = default;
};

}  // namespace hostcheck
