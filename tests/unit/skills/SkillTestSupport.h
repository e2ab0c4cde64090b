// Small helpers shared by the skill and plan tests.
#pragma once

#include <cstddef>
#include <istream>
#include <locale>
#include <memory>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "support/SkillRegistryFacts.h"

namespace ai {

using Params = std::vector<std::string>;

template <typename Skill>
std::unique_ptr<CHighSkill> MakeSkill(const Params& params = {}) {
  auto skill = std::make_unique<Skill>();
  for (const std::string& param : params) skill->AddParam(param);
  return skill;
}

inline Params ParamsOf(const CHighSkill& skill) {
  Params params;
  for (std::int32_t i = 0; i < skill.GetParamCount(); ++i) params.push_back(*skill.GetParam(i));
  return params;
}

// The dynamic class of a skill (through a reference, so that the operand has no side effects).
inline const std::type_info& ClassOf(const CHighSkill& skill) { return typeid(skill); }

// One row of a registry table as a test expects it: the name and the class it must make.
struct RegistryRow {
  const char* name;
  const std::type_info& skillClass;
};

// Checks that `create` makes, for every row, a new skill of the row's class with no parameters.
template <typename Create, std::size_t Rows>
void ExpectRegistryMakes(Create create, const RegistryRow (&rows)[Rows]) {
  for (const RegistryRow& row : rows) {
    const std::unique_ptr<CHighSkill> skill = create(row.name);
    ASSERT_NE(skill, nullptr) << row.name;
    EXPECT_EQ(ClassOf(*skill), row.skillClass) << row.name;
    EXPECT_EQ(skill->GetParamCount(), 0) << row.name;
  }
}

// The class of a skill of the plug-in, by the skill's name (CNameHighSkill); null for none.
inline const std::type_info* SkillClassNamed(const std::string& skill) {
  if (skill == "GoToPoint") return &typeid(CGoToPointHighSkill);
  if (skill == "Kick") return &typeid(CKickHighSkill);
  if (skill == "StandUp") return &typeid(CStandUpHighSkill);
  if (skill == "Turn") return &typeid(CTurnHighSkill);
  if (skill == "LSTest") return &typeid(CLSTestHighSkill);
  return nullptr;
}

// Checks that `create` is the registry its line declares (support/SkillRegistryFacts.h): every
// declared name makes a new skill of its declared class with no parameters, and the names it must
// refuse make none.
template <typename Create>
void ExpectRegistryAsDeclared(Create create, const std::string& source) {
  const aitest::RegistryFacts& declared = aitest::RegistryFactsOf(source);
  ASSERT_FALSE(declared.entries.empty()) << source << " has no ai_skill_registry line";
  for (const aitest::RegistryEntry& entry : declared.entries) {
    const std::type_info* skillClass = SkillClassNamed(entry.skill);
    ASSERT_NE(skillClass, nullptr) << entry.name << " makes " << entry.skill << ", no skill";
    const std::unique_ptr<CHighSkill> skill = create(entry.name);
    ASSERT_NE(skill, nullptr) << entry.name;
    EXPECT_EQ(ClassOf(*skill), *skillClass) << entry.name;
    EXPECT_EQ(skill->GetParamCount(), 0) << entry.name;
  }
  for (const std::string& name : aitest::NamesUnknownTo(declared)) {
    EXPECT_EQ(create(name), nullptr) << '"' << name << '"';
  }
}

// A stream over a heap copy of the text with nothing after its last character (no terminator),
// so that the address sanitizer reports any read past the end of the text.
class ExactTextStream : public std::istream {
 public:
  explicit ExactTextStream(const std::string& text)
      : std::istream(nullptr), bytes_(new char[text.size() + (text.empty() ? 1 : 0)]) {
    text.copy(bytes_.get(), text.size());
    buffer_.Over(bytes_.get(), text.size());
    rdbuf(&buffer_);
  }

  // What is left to read.
  std::string Rest() {
    std::string rest;
    for (int c = rdbuf()->sbumpc(); c != std::char_traits<char>::eof(); c = rdbuf()->sbumpc()) {
      rest += static_cast<char>(c);
    }
    return rest;
  }

 private:
  struct Buffer : std::streambuf {
    void Over(char* begin, std::size_t size) { setg(begin, begin, begin + size); }
  };

  std::unique_ptr<char[]> bytes_;
  Buffer buffer_;
};

// Installs a global C++ locale for the life of the object and restores the previous one.
class ScopedGlobalLocale {
 public:
  explicit ScopedGlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
  ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
  ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;
  ~ScopedGlobalLocale() { std::locale::global(previous_); }

 private:
  std::locale previous_;
};

}  // namespace ai
