// An arrow up: the world includes a header of the plug-in's top room.
#pragma once

#include "plugin/Boundary.h"
