// How long the host took to answer each callback message: every duration kept, so that the
// median and the maximum per message can be given at the end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hostcheck {

struct CallbackTimeFigures {
  int message = 0;
  std::size_t calls = 0;
  double medianMicroseconds = 0.0;
  double maxMicroseconds = 0.0;
};

class CallbackTimes {
 public:
  void Add(int message, double microseconds);
  // One entry per message that was called, in message order.
  std::vector<CallbackTimeFigures> Figures() const;

 private:
  std::map<int, std::vector<double>> durations_;
};

// "IPC_MSG_GET_PLAN_TEXT", or the number for a message not of the protocol.
std::string CallbackMessageName(int message);

}  // namespace hostcheck
