/*
 * Stores a bare pointer: replacing it deletes nothing, so the caller retires the old instance.
 */
#include "plugin/CurrentPlugin.h"

namespace ai {
namespace {

CPlugin* currentPlugin = nullptr;

}  // namespace

CPlugin* CurrentPlugin() noexcept { return currentPlugin; }

void SetCurrentPlugin(CPlugin* plugin) noexcept { currentPlugin = plugin; }

}  // namespace ai
