/*
 * The goals live in a function-local static, built on first use and kept in the order added.
 */
#include "support/Goals.h"

#include <utility>

namespace aibench {
namespace {

std::vector<Goal>& Registry() {
  static std::vector<Goal> goals;
  return goals;
}

}  // namespace

void AddGoal(Goal goal) { Registry().push_back(std::move(goal)); }

const std::vector<Goal>& AllGoals() { return Registry(); }

}  // namespace aibench
