// CActionPlan: the working copy of the host's plan for one planning request, and the log of the
// edit commands that its changes amount to.
//
// - `skills`: the plan's skills in plan order. The plan owns every skill in it: each was made
//   while reading the host's plan text or is a Clone the plan made itself.
// - `edits`: one command per change, oldest first, owned by the plan:
//     "set I SKILL", "delete I", "clear", "insert I SKILL"
//   where I is the index exactly as the caller passed it and SKILL the given skill's text form.
//
// Filling the working copy from the host's text (ParsePlanText) is not an edit and logs nothing.
// Indexes outside the list are never used to read, write or delete: GetSkill returns null for
// them, SetSkill and DeleteSkill do nothing and log nothing. InsertSkill takes any index.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "containers/CStack.h"

namespace ai {

class CHighSkill;

class CActionPlan {
 public:
  CActionPlan() = default;
  CActionPlan(const CActionPlan&) = delete;
  CActionPlan& operator=(const CActionPlan&) = delete;

  // The order of these virtual operations is part of the plan's shape; keep it.
  virtual ~CActionPlan();
  virtual std::int32_t GetSkillCount() const noexcept;
  // The stored object itself; the plan keeps ownership.
  virtual CHighSkill* GetSkill(std::int32_t index) const noexcept;
  // The stored object stays and takes the given skill's parameters, keeping its own class.
  virtual void SetSkill(const CHighSkill* skill, std::int32_t index);
  virtual void DeleteSkill(std::int32_t index);
  virtual void Clear();
  // Stores a Clone at `index`, or at the end for a negative or too large index; the caller keeps
  // its own skill. The command carries the index as passed.
  virtual void InsertSkill(const CHighSkill* skill, std::int32_t index);
  virtual void AppendSkill(const CHighSkill* skill);

  // Deletes every skill and every command; both lists end empty and without arrays.
  void Release() noexcept;
  // The commands in log order, joined with ", "; the empty text for an empty log.
  std::string JoinEdits() const;
  // Empties the edit log, then appends the skills of `text` after those already held, through
  // the configuration's skill registry, logging nothing. Raises UnknownHighSkill at the first
  // name the registry does not know and TruncatedSkillText for a text that ends inside a skill;
  // the skills read before stay in the working copy.
  void ParsePlanText(const std::string& text);
  // What ParsePlanText does after emptying the log, on any stream: appends the skills read from
  // `in`. Afterwards the stream stands at the end of the text, or, when a name is refused, just
  // after that name's "(".
  void ReadSkills(std::istream& in);

  CStack<CHighSkill*> skills;
  CStack<std::string*> edits;

 private:
  bool HoldsIndex(std::int32_t index) const noexcept { return index >= 0 && index < skills.count; }
  void DeleteSkills() noexcept;
  void DeleteEdits() noexcept;
  void LogCommand(const char* word, std::int32_t index, const CHighSkill* skill);
  void LogCommand(std::string command);
};

}  // namespace ai
