// Players and flags that note their own destruction in a log, so a test sees what the owner of the
// world deletes, in which order, and that it deletes each object exactly once. They are deleted
// through CPlayer* and CFlag*, which reaches these destructors only because those are virtual.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "world/CFlag.h"
#include "world/CPlayer.h"

using DeletionLog = std::vector<std::string>;

class CountedPlayer : public ai::CPlayer {
 public:
  CountedPlayer(DeletionLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~CountedPlayer() override { log_.push_back(name_); }

 private:
  DeletionLog& log_;
  std::string name_;
};

class CountedFlag : public ai::CFlag {
 public:
  CountedFlag(DeletionLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~CountedFlag() override { log_.push_back(name_); }

 private:
  DeletionLog& log_;
  std::string name_;
};
