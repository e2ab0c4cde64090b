// A CPlugin inside the test process, with a host callback of the test's choosing, so that a test
// can run the world refresh directly and then look at the lists a host cannot see.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/ipc.h"
#include "containers/CStack.h"
#include "host/session/HostScript.h"
#include "host/session/RecordingHost.h"
#include "hostcall/HostCall.h"
#include "plugin/CPlugin.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"
#include "world/Vector3D.h"
#include "world/WorldRefresh.h"

class InProcessWorld : public testing::Test {
 protected:
  InProcessWorld() { plugin->callback = &aihost::RecordingHost::Callback; }

  // As the entry point runs a refresh: its host calls go to the callback the instance has now.
  void Refresh() {
    const ai::HostCallScope scope(plugin->callback);
    ai::RefreshWorld(plugin->teamPlayers, plugin->otherPlayers, plugin->flags);
  }

  aihost::RecordingHost host;
  std::unique_ptr<ai::CPlugin> plugin = std::make_unique<ai::CPlugin>();
};

inline aihost::VectorValue ValueOf(const ai::Vector3D& v) { return {v.x, v.y, v.z, v.tag}; }

template <typename Object>
std::vector<std::int32_t> IdsOf(const ai::CStack<Object*>& list) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 0; i < list.count; ++i) ids.push_back(list.items[i]->id);
  return ids;
}
