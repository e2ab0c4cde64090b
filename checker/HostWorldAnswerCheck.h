// The host's answers to one world refresh, asked in the order the plug-in asks (the two player
// id calls, one player query per id, the flag calls), with every answer checked as it comes:
// counts written and not raised in the second call, ids written and unique, values and vectors
// written (a WARN when left unwritten, which the protocol allows), the 8 header bytes of every
// vector untouched, flag vector pointers unchanged. Slots start at sentinels so that an
// unwritten answer shows, and every array has guard places after it, so that a host writing a
// few entries too many corrupts nothing and is told so.
#pragma once

#include "HostLink.h"
#include "Verdicts.h"

namespace hostcheck {

void CheckHostWorldAnswers(const HostLink& host, Verdicts& verdicts);

}  // namespace hostcheck
