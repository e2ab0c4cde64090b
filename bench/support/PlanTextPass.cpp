#include "support/PlanTextPass.h"

#include <new>

namespace aibench {
namespace {

bool CanBeginName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void PlanTextPass::Read(const char* text, std::size_t bytes) {
  DeleteAll();
  skills_.reserve(static_cast<std::size_t>(maxSkills_));
  params_.reserve(static_cast<std::size_t>(maxParams_));
  const char* p = text;
  const char* const end = text + bytes;
  for (;;) {
    while (p < end && !CanBeginName(*p)) ++p;
    if (p == end) return;
    while (p < end && *p != '(') ++p;
    skills_.push_back(::operator new(skillBytes_));
    while (p < end && *p != ')') {
      if (*p++ != '"') continue;
      const char* const begin = p;
      while (p < end && *p != '"') ++p;
      params_.push_back(new std::string(begin, p));
      if (p < end) ++p;
    }
    if (p < end) ++p;
  }
}

void PlanTextPass::DeleteAll() noexcept {
  for (void* skill : skills_) ::operator delete(skill);
  for (std::string* param : params_) delete param;
  std::vector<void*>().swap(skills_);
  std::vector<std::string*>().swap(params_);
}

}  // namespace aibench
