// Stands for a header of the plug-in's top room, which the world must not see.
#pragma once
