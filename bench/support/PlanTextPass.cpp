/*
 * Each Read replaces the previous result, storing one raw block per skill and one string per
 * parameter.
 */
#include "support/PlanTextPass.h"

#include <new>

#include "support/PlanTextScan.h"

namespace aibench {

void PlanTextPass::Read(const char* text, std::size_t bytes) {
  DeleteAll();
  skills_.reserve(static_cast<std::size_t>(maxSkills_));
  params_.reserve(static_cast<std::size_t>(maxParams_));
  ScanPlanText(
      text, bytes,
      [this](const char*, const char*) { skills_.push_back(::operator new(skillBytes_)); },
      [this](const char* begin, const char* end) {
        params_.push_back(new std::string(begin, end));
      });
}

void PlanTextPass::DeleteAll() noexcept {
  // No constructor ran in these blocks, so operator delete alone suffices.
  for (void* skill : skills_) ::operator delete(skill);
  for (std::string* param : params_) delete param;
  // Swapping with an empty vector also gives up the capacity, which clear would keep.
  std::vector<void*>().swap(skills_);
  std::vector<std::string*>().swap(params_);
}

}  // namespace aibench
