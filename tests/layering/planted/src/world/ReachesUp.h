// An arrow up: the world includes a boundary header that is not the host-call helper.
#pragma once

#include "plugin/Boundary.h"
