/*
 * Looks up instance and callback afresh on each call, so a replaced callback serves the next one.
 */
#include "plugin/HostCall.h"

#include "plugin/CPlugin.h"
#include "plugin/CurrentPlugin.h"

namespace ai {

void CallHost(int message, const void* inputs, const void* outputs) {
  const CPlugin* plugin = CurrentPlugin();
  if (plugin == nullptr || plugin->callback == nullptr) return;
  plugin->callback(message, inputs, outputs);
}

}  // namespace ai
