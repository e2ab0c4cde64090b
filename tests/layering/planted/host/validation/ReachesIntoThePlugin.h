// The host side includes a source header of the plug-in, and one found nowhere.
#pragma once

#include <vector>

#include "Missing.h"
#include "world/ReachesUp.h"
