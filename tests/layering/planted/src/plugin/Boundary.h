// Stands for a boundary header that the world must not see.
#pragma once
