// One skill of the C interface's plan, in one block of memory: its name and each parameter as
// NUL-terminated strings (quotes not doubled), which is what the accessors of ai/host_plan.h
// hand out, with the length of its canonical text. One allocation per skill.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/plan/HostSkillTextReader.h"

namespace aihost {

class PackedSkill;

struct PackedSkillRelease {
  void operator()(PackedSkill* skill) const noexcept;
};
using PackedSkillPointer = std::unique_ptr<PackedSkill, PackedSkillRelease>;

class PackedSkill {
 public:
  // From a skill as the strict reader found it; raises bad_alloc.
  static PackedSkillPointer FromSpans(const SkillSpans& spans);

  PackedSkill(const PackedSkill&) = delete;
  PackedSkill& operator=(const PackedSkill&) = delete;

  const char* name() const { return characters(); }
  std::size_t paramCount() const { return paramCount_; }
  const char* param(std::size_t index) const { return characters() + offsets()[index]; }
  // The length of its canonical text `Name("p1", "p2")`, as WriteSkill writes it.
  std::size_t writtenLength() const { return writtenLength_; }
  // Appends the canonical text, in runs.
  void AppendTo(std::string& text) const;

 private:
  PackedSkill(std::size_t writtenLength, std::size_t paramCount, bool quotes)
      : writtenLength_(writtenLength), paramCount_(paramCount), quotes_(quotes) {}
  // A block with room for the offsets and `characters` bytes.
  static PackedSkillPointer Allocate(std::size_t writtenLength, std::size_t paramCount, bool quotes,
                                     std::size_t characters);

  // Where each parameter starts in characters(), and one past the end of the last.
  std::size_t* offsets() { return reinterpret_cast<std::size_t*>(this + 1); }
  const std::size_t* offsets() const { return reinterpret_cast<const std::size_t*>(this + 1); }
  char* characters() { return reinterpret_cast<char*>(offsets() + paramCount_ + 1); }
  const char* characters() const {
    return reinterpret_cast<const char*>(offsets() + paramCount_ + 1);
  }
  std::string_view ParamView(std::size_t index) const {
    return std::string_view(param(index), offsets()[index + 1] - offsets()[index] - 1);
  }

  std::size_t writtenLength_;
  std::size_t paramCount_;
  bool quotes_;  // whether a parameter holds a double quote, which the text doubles
};

}  // namespace aihost
