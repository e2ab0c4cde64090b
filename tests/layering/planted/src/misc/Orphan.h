// A folder that has no line in the include rules.
#pragma once
