// CHighSkill: one step of an action plan, a named behaviour with an ordered list of text
// parameters. The concrete skills (one header each) add nothing but their name and Clone.
//
// Ownership: the skill owns every parameter string in `params`. Each parameter lives behind its
// own pointer, so its address stays the same while other parameters are added or removed; only
// the array of pointers moves.
//
// Indexes outside 0 .. GetParamCount() - 1 are never used to read, write or delete: GetParam
// returns null for them, SetParam and RemoveParam do nothing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "containers/CStack.h"

namespace ai {

class CHighSkill {
 public:
  CHighSkill() = default;
  // Starts empty, then takes copies of the other skill's parameters (copy assignment).
  CHighSkill(const CHighSkill& other);
  // Copies only the parameters: the target keeps its own class, name and Clone. The action
  // plan's "set" edit relies on that.
  CHighSkill& operator=(const CHighSkill& source);

  // The order of these virtual operations is part of what the skill classes share; keep it.
  virtual ~CHighSkill();
  virtual void ClearParams() noexcept;
  virtual std::string GetName() const = 0;
  // The text form Name("p1", "p2"), defined with the skill text writer.
  virtual std::string ToString() const;
  // Replaces the parameters with those read from the stream, defined with the skill text reader.
  virtual void ReadParams(std::istream& in);
  virtual std::int32_t GetParamCount() const noexcept;
  virtual const std::string* GetParam(std::int32_t index) const noexcept;
  // Note the order: text first, index second. The stored string object stays the same.
  virtual void SetParam(const std::string& text, std::int32_t index);
  virtual void RemoveParam(std::int32_t index);
  virtual void AddParam(const std::string& text);
  // A new skill of the same class with copies of the parameters; the caller owns it.
  virtual CHighSkill* Clone() const = 0;

  CStack<std::string*> params;

 private:
  bool HoldsIndex(std::int32_t index) const noexcept { return index >= 0 && index < params.count; }
};

}  // namespace ai
