// The exit status of ai-host: 0 when the command did its work (a run finished, every check
// passed), 1 on an error or a failed validation, 2 when the command line is wrong.
#pragma once

namespace aihost {

enum ExitCode : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

}  // namespace aihost
