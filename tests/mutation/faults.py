"""The planted faults of the mutation pass (mutation_pass.py), one row each:

  Fault(id, file, original, replacement, plants, equivalent=None)

`original` is an exact piece of the file (it must occur there exactly once; "\\n" joins lines where
one line is not unique) and `replacement` what the slip turns it into. `plants` says what the fault
does to the plug-in or to the host's half (host/plan, host/validation, checker/). Each fault is a realistic slip, one per row; when the code it names moves on,
update the text here (the pass reports the row STALE until then).

A fault that survives is either caught by a new or sharpened test, named in a comment above its
row, or is shown to change nothing any host or caller can see, with the reason in `equivalent`.
"""

from collections import namedtuple

Fault = namedtuple("Fault", "id file original replacement plants equivalent", defaults=(None,))

STACK = "src/containers/CStack.h"
SKILL = "src/skills/CHighSkill.cpp"
READER = "src/skills/SkillTextReader.cpp"
WRITER = "src/skills/SkillTextWriter.cpp"
PLAN = "src/plan/CActionPlan.cpp"
EXCHANGE = "src/plan/PlanExchange.cpp"
PARSE = "src/plan/ParsePlanText.cpp"
WORLD = "src/world/WorldRefresh.cpp"
ENTRY = "src/plugin/IPCProcessMsg.cpp"
CURSOR = "src/skills/SkillTextCursor.h"
FLAG_ARRAYS = "src/world/FlagQueryArrays.h"
LENT = "src/world/LentVector.h"
GATE = "src/plugin/EntryGate.h"
REGISTRY = "src/plan/SkillRegistry.h"
OWNED = "src/containers/OwnedEntries.h"
HOST_EDITS = "host/plan/EditText.cpp"
HOST_READER = "host/plan/HostSkillTextReader.h"
HOST_CHECK_RUN = "checker/HostCheckRun.cpp"

FAULTS = [
    # Containers
    Fault("stack-no-margin", STACK,
          "if (places - newCount < growBy / 2 || places == 0) places += growBy;",
          "if (places == 0) places += growBy;",
          "a new capacity without the margin of growBy / 2 free places"),
    Fault("stack-eager-shrink", STACK,
          "capacity - newCount > 2 * growBy", "capacity - newCount > growBy",
          "the array shrinks once more than growBy places are free, not 2 * growBy"),
    Fault("stack-no-round-up", STACK,
          "if (newCount % growBy != 0) places += growBy;", "",
          "the capacity rounded down to a multiple of growBy"),
    Fault("stack-gap-drops-last", STACK,
          "CopyPlaces(array + index + n, array + index, count - index);",
          "CopyPlaces(array + index + n, array + index, count - index - 1);",
          "opening a gap in place moves one entry too few: the last entry is lost"),
    Fault("stack-reset-keeps-count", STACK,
          "    items = nullptr;\n    count = 0;", "    items = nullptr;",
          "Reset releases the array but leaves the count"),
    Fault("stack-fresh-array-tail", STACK,
          "CopyPlaces(fresh + index, items + index - n, count - index + n);",
          "CopyPlaces(fresh + index, items + index, count - index + n);",
          "a shrinking removal copies the tail from the removed entry on, not after it"),
    # Caught by PlaceArray.ResizingToNoPlacesKeepsALiveArray: realloc(p, 0) frees the array.
    Fault("place-array-zero-bytes", "src/containers/PlaceArray.cpp",
          "places == 0 ? sizeof(void*) : CheckedArrayBytes(places, sizeof(void*))",
          "CheckedArrayBytes(places, sizeof(void*))",
          "an array of 0 places is asked of realloc as 0 bytes"),
    Fault("owned-released-before-append", OWNED,
          "  list.Append(object.get());\n  object.release();", "  list.Append(object.release());",
          "AppendOwned gives up the object before its entry is stored: a failed growth leaks it"),

    # Skills and their parameters
    Fault("skill-no-self-assign-guard", SKILL,
          "if (&source == this) return *this;", "",
          "assigning a skill to itself clears its parameters first and so loses them"),
    # Survived until the injection loops ran over removals that shrink the array
    # (tests/reliability/PlanEditInjectionTest.cpp): the list kept a dangling entry.
    Fault("skill-remove-deletes-first", SKILL,
          "  params.MakeGap(index, -1);\n  delete removed;",
          "  delete removed;\n  params.MakeGap(index, -1);",
          "RemoveParam deletes the string before its entry leaves the list"),
    Fault("skill-set-param-new-string", SKILL,
          "*params.items[index] = text;", "params.items[index] = new std::string(text);",
          "SetParam stores a new string instead of assigning into the stored one"),
    Fault("skill-clear-keeps-strings", SKILL,
          "{ DeleteEntriesAndReset(params); }", "{ params.Reset(); }",
          "ClearParams forgets its strings without deleting them"),
    Fault("skill-index-off-by-one", "src/skills/CHighSkill.h",
          "index >= 0 && index < params.count", "index >= 0 && index <= params.count",
          "GetParam, SetParam and RemoveParam accept the index one past the end"),
    Fault("skill-name-typo", "src/skills/CGoToPointHighSkill.h",
          'return "GoToPoint";', 'return "GotoPoint";',
          "the GoToPoint skill names itself GotoPoint"),

    # Skill text
    Fault("text-quotes-not-doubled", WRITER,
          "if (c == '\"') out += '\"';", "",
          "a double quote inside a parameter is written once, not doubled"),
    Fault("text-separator-without-blank", WRITER,
          'out += ", ";', 'out += ",";',
          'parameters are separated by "," without the blank'),
    Fault("text-nul-written", WRITER,
          "if (c == '\\0') return;", "",
          "a parameter is written past its first NUL character"),
    Fault("text-insertion-keeps-width", WRITER,
          "  out.width(0);\n", "",
          "a width set on the stream outlives the insertion of a skill and pads what follows"),
    Fault("text-whitespace-short", "src/skills/SkillTextCharacters.h",
          "c == ' ' || (c >= '\\t' && c <= '\\r')", "c == ' ' || c == '\\t' || c == '\\n'",
          "vertical tab, form feed and carriage return are no longer whitespace"),
    Fault("text-name-no-underscore", "src/skills/SkillTextCharacters.h",
          " || c == '_';", ";",
          "a name can no longer begin with an underscore"),
    Fault("text-nul-passed-over", READER,
          "c == kEndOfText || c == '\\0'", "c == kEndOfText",
          "a NUL before a name is passed over instead of ending the text"),
    Fault("text-one-raw-read", READER,
          "    text.RawWithinSkill();\n    text.RawWithinSkill();", "    text.RawWithinSkill();",
          "one raw read after a separator instead of two"),
    Fault("text-long-param-loses-block", READER,
          "    param.append(run, ", "    // param.append(run, ",
          "a parameter read on past whitespace, a doubled quote or the end of the buffer's get"
          " area loses the runs of plain characters taken in place"),
    Fault("text-read-keeps-params", READER,
          "  ClearParams();\n  SkillTextCursor text(in);", "  SkillTextCursor text(in);",
          "ReadParams appends to the parameters a skill already has"),
    Fault("text-separator-end-not-refused", CURSOR,
          "int RawWithinSkill() { return Required(Raw()); }",
          "int RawWithinSkill() { return Raw(); }",
          "a text that ends within the two characters after a separator is not refused there",
          equivalent="the next read is the skipping read of the quoted parameter's rest, which"
          " refuses the end of the text itself: the same TruncatedSkillText comes one read later,"
          " with nothing created or appended in between. The two reads more ask a buffer at its"
          " end for a character again (it answers the end again); the plan text is read from the"
          " plug-in's own copy of it, so no host sees those calls"),
    Fault("cursor-no-final-write-back", CURSOR,
          "~SkillTextCursor() { WriteBack(); }", "~SkillTextCursor() {}",
          "the cursor's position is not written back when it ends: the stream stands where the"
          " last call into the buffer left it"),
    Fault("cursor-refill-without-write-back", "src/skills/SkillTextCursor.cpp",
          "  WriteBack();\n  const int c = buffer_->sbumpc();", "  const int c = buffer_->sbumpc();",
          "the buffer is called for the next character without first being told how far the"
          " cursor has read in its get area"),
    Fault("cursor-write-back-one-short", "src/skills/SkillTextCursor.cpp",
          "GetArea::MoveTo(*buffer_, next_);", "GetArea::MoveTo(*buffer_, next_ - 1);",
          "the position written back stands one character before the cursor's"),
    Fault("reader-in-place-param-one-short", READER,
          "text.Advance(stop + 2);", "text.Advance(stop + 1);",
          "a parameter read in place leaves the cursor on its delimiter, not after it"),

    # The plan and its edit log
    # Survived until the injection loops ran over removals that shrink the array
    # (tests/reliability/PlanEditInjectionTest.cpp): the list kept a dangling entry.
    Fault("plan-delete-deletes-first", PLAN,
          "  skills.MakeGap(index, -1);\n  delete removed;",
          "  delete removed;\n  skills.MakeGap(index, -1);",
          "DeleteSkill deletes the skill before its entry leaves the list"),
    Fault("plan-insert-logs-landed", PLAN,
          'LogCommand("insert ", index, skill);', 'LogCommand("insert ", position, skill);',
          "an insert is logged with the position it landed at, not the index passed"),
    Fault("plan-insert-zero-at-end", PLAN,
          "index >= 0 && index <= skills.count ? index",
          "index > 0 && index <= skills.count ? index",
          "an insert at index 0 lands at the end"),
    Fault("plan-insert-count-at-end", PLAN,
          "index >= 0 && index <= skills.count ? index",
          "index >= 0 && index < skills.count ? index",
          "an insert at index count is sent to the end by the fallback instead",
          equivalent="the end is the position count: both branches store at the same place"),
    Fault("plan-set-logs-stored-skill", PLAN,
          'LogCommand("set ", index, skill);', 'LogCommand("set ", index, skills.items[index]);',
          "a set is logged with the stored skill's text (its old name), not the given skill's"),
    Fault("plan-clear-not-logged", PLAN,
          '  DeleteSkills();\n  LogCommand("clear");', "  DeleteSkills();",
          "Clear logs no command"),
    Fault("plan-join-without-blank", PLAN,
          'if (i > 0) text += ", ";', 'if (i > 0) text += ",";',
          'edit commands are joined with "," without the blank'),
    Fault("plan-release-keeps-edits", PLAN,
          "  DeleteSkills();\n  DeleteEdits();\n}", "  DeleteSkills();\n}",
          "Release leaves the edit log as it was"),
    Fault("plan-index-off-by-one", "src/plan/CActionPlan.h",
          "index >= 0 && index < skills.count", "index >= 0 && index <= skills.count",
          "GetSkill, SetSkill and DeleteSkill accept the index one past the end"),
    Fault("plan-join-reserve-short", PLAN,
          "length += edits.items[i]->size() + 2;", "length += edits.items[i]->size();",
          "the joined text's reservation leaves out the separators",
          equivalent="the reservation is only a capacity hint: the text is the same, and only how"
          " often the string grows while joining changes, which the benchmarks measure"),

    # The plan exchange
    Fault("exchange-no-flag-0-call", EXCHANGE,
          "  textWanted = 0;\n  CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);\n\n",
          "",
          "the second plan-text call, with the flag 0, is skipped"),
    Fault("exchange-copy-failure-no-flag-0", EXCHANGE,
          "    textWanted = 0;\n    CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);\n    throw;",
          "    throw;",
          "when copying the plan text fails, the host is never told it may release its text"),
    Fault("exchange-parse-before-release", EXCHANGE,
          "  textWanted = 0;\n  CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);\n\n"
          "  plan.ParsePlanText(text);",
          "  plan.ParsePlanText(text);\n  textWanted = 0;\n"
          "  CallHost(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);",
          "the plan text is parsed before the host is told it may release it"),
    Fault("exchange-null-text-read", EXCHANGE,
          "if (hostText != nullptr) text = hostText;", "text = hostText;",
          "a null plan text is read as a string"),
    Fault("exchange-commit-no-release", EXCHANGE,
          "  CallHost(IPC_MSG_EDIT_PLAN, inputs, nullptr);\n  plan.Release();",
          "  CallHost(IPC_MSG_EDIT_PLAN, inputs, nullptr);",
          "CommitEdits leaves the plan's skills and commands in it"),
    Fault("parse-keeps-old-edits", PARSE,
          "  DeleteEdits();\n  BorrowedTextBuffer", "  BorrowedTextBuffer",
          "ParsePlanText does not empty the edit log first"),
    Fault("parse-unknown-skipped", PARSE,
          "if (skill == nullptr) throw UnknownHighSkill();", "if (skill == nullptr) continue;",
          "an unknown skill name is passed over instead of refused"),

    # The skill registries
    Fault("registry-standup-as-kick", "src/plan/StandardSkillRegistry.cpp",
          '{"StandUp", &CreateDefault<CStandUpHighSkill>},',
          '{"StandUp", &CreateDefault<CKickHighSkill>},',
          "lstest-once and lstest-on-status read StandUp as a Kick (turn-once's row)"),
    Fault("registry-turn-to-ball-typo", "src/plan/TurnOnceSkillRegistry.cpp",
          '{"TurnToBall", &CreateDefault<CKickHighSkill>},',
          '{"TurnToball", &CreateDefault<CKickHighSkill>},',
          "turn-once no longer knows TurnToBall"),
    Fault("registry-prefix-match", REGISTRY,
          "name.size() == N &&", "name.size() >= N &&",
          "a name that merely begins with a registered name is accepted"),
    # Survived until SkillRegistryTable.TheFirstEqualNameDecides: no shipped table repeats a name.
    Fault("registry-last-match-decides", REGISTRY,
          ".create), true))", ".create), false))",
          "the compares go on after an equal name, so the last equal name of a table decides,"
          " not the first"),

    # The planning steps and the log line
    # Survived until the planning-request table sent statuses other than 2 and 3.
    Fault("step-on-status-acts-from-3", "src/strategy/LSTestOnStatusStep.cpp",
          "if (context.AskHostStatus() != kStatusReady) return;",
          "if (context.AskHostStatus() < kStatusReady) return;",
          "lstest-on-status acts on every status of 3 or more"),
    # Caught by the same rows of the planning-request table as the one above.
    Fault("step-turn-acts-from-3", "src/strategy/TurnOnceStep.cpp",
          "  if (context.AskHostStatus() != kStatusReady) return;\n  actionTaken = true;",
          "  if (context.AskHostStatus() < kStatusReady) return;\n  actionTaken = true;",
          "turn-once acts on the first status of 3 or more"),
    Fault("step-once-never-done", "src/strategy/LSTestOnceStep.cpp",
          "  actionPending = false;\n", "",
          "lstest-once acts on every request"),
    Fault("step-once-reads-after-test", "src/strategy/LSTestOnceStep.cpp",
          "  ReadHostPlan(plan);\n  if (!actionPending) return;",
          "  if (!actionPending) return;\n  ReadHostPlan(plan);",
          "lstest-once reads the plan text only on the request that acts"),
    Fault("step-turn-flag-after-read", "src/strategy/TurnOnceStep.cpp",
          "  actionTaken = true;\n  context.Log(\"Planning action ~!\");\n  CActionPlan& plan = context.Plan();\n"
          "  ReadHostPlan(plan);",
          "  context.Log(\"Planning action ~!\");\n  CActionPlan& plan = context.Plan();\n"
          "  ReadHostPlan(plan);\n  actionTaken = true;",
          "turn-once counts a request whose plan text is refused as not having acted"),
    Fault("step-turn-status-first", "src/strategy/TurnOnceStep.cpp",
          "  if (actionTaken) return;\n  ActOnReadyStatus(context);",
          "  if (actionTaken) {\n    context.AskHostStatus();\n    return;\n  }\n"
          "  ActOnReadyStatus(context);",
          "turn-once still asks for the status after it has acted"),
    Fault("request-no-empty-commit", "src/strategy/PlanningRequest.cpp",
          "  CommitEdits(plan);", "  if (plan.edits.count > 0) CommitEdits(plan);",
          "a request without changes sends no edit text"),
    Fault("log-cut-one-early", "src/hostcall/HostLog.cpp",
          "kLineBytes = AI_LOG_MAX_CHARS + 1;", "kLineBytes = AI_LOG_MAX_CHARS;",
          "a long log line is cut after 1022 characters, not 1023"),

    # The world refresh and the world objects
    Fault("world-other-as-team", WORLD,
          "  query.teamFlag = false;", "  query.teamFlag = true;",
          "the second player list is queried as the own team"),
    Fault("world-flags-not-deleted", "src/world/ClearWorld.cpp",
          "DeleteEntriesAndReset(flags);", "flags.Reset();",
          "ClearWorld forgets the flags without deleting them"),
    Fault("world-not-cleared", WORLD,
          "  ClearWorld(teamPlayers, otherPlayers, flags);\n", "",
          "a refresh appends to the previous world instead of replacing it"),
    Fault("world-second-flag-call-at-0", WORLD,
          "  if (size == 0) return;\n", "",
          "the second flag call is made also when the host reports no flags"),
    Fault("world-walk-unclamped", WORLD,
          "return std::min(NotNegative(reported), allocated);", "return NotNegative(reported);",
          "a count raised in the second call is walked beyond the arrays"),
    # Survived until WorldRefreshInProcess.PlayersKeepTheIdAskedForWhateverTheHostWrites.
    Fault("world-id-from-slot", WORLD,
          "    player->id = id;", "    player->id = query.id;",
          "a player takes the id the host left in the input slot, not the id asked for"),
    Fault("world-negative-count", WORLD,
          "{ return std::max<std::int32_t>(count, 0); }", "{ return count; }",
          "a negative count is taken as it is"),
    Fault("world-flag-vector-b-from-a", WORLD,
          "arrays.VectorB(j).CopyTo(flag->vectorB);", "arrays.VectorA(j).CopyTo(flag->vectorB);",
          "a flag's second vector is copied from the first"),
    Fault("world-vectors-deleted-as-shown", FLAG_ARRAYS,
          "delete owned_.get()[j];", "delete shown_.get()[j];",
          "a flag's vectors are deleted through the array the host was given, not the private"
          " copy"),
    Fault("world-vectors-read-as-shown", FLAG_ARRAYS,
          "return *owned_.get()[j];",
          "return *reinterpret_cast<const LentVector*>(shown_.get()[j]);",
          "a flag's vectors are read through the array the host was given, not the private copy"),
    Fault("world-lent-vector-ended-through-header", LENT,
          "  LentVector& operator=(const LentVector&) = delete;\n",
          "  LentVector& operator=(const LentVector&) = delete;\n"
          "  ~LentVector() { ForHost()->~Vector3D(); }\n",
          "a lent vector is ended as a Vector3D, through the header the host may have written"),
    Fault("world-lent-vector-not-made", LENT,
          "LentVector() noexcept { new (storage_) Vector3D(); }",
          "LentVector() noexcept : storage_() {}",
          "a lent vector is zeroed storage, not a Vector3D: the host finds no header of the"
          " plug-in's in its first 8 bytes"),
    Fault("world-player-value-default", "src/world/CPlayer.h",
          "double value = -1.0;", "double value = 0.0;",
          "a new player's value is 0.0, not -1.0"),

    # The entry point
    # Survived until InstanceLifetime (tests/reliability) counted the blocks after repeated inits.
    Fault("entry-init-keeps-previous", ENTRY,
          "Retire(CurrentPlugin());\n  SetCurrentPlugin(created", "SetCurrentPlugin(created",
          "a repeated init leaks the previous instance"),
    Fault("entry-destroy-leaves-pointer", ENTRY,
          "\n  SetCurrentPlugin(nullptr);", "",
          "destroy leaves the current-instance pointer dangling"),
    # Survived until the planning-request row LSTestOnceDoesNotActBeforeItHasACallback: only the
    # one-shot flag, used up unseen, shows the difference.
    Fault("entry-ready-without-callback", ENTRY,
          "return plugin != nullptr && plugin->callback != nullptr ? plugin : nullptr;",
          "return plugin;",
          "requests run on an instance that has no callback yet"),
    Fault("entry-null-inputs-read", ENTRY,
          "if (plugin == nullptr || inputs == nullptr) return;", "if (plugin == nullptr) return;",
          "IPC_MSG_SET_CALLBACK reads a null inputs array"),
    Fault("entry-nested-plan-runs", ENTRY,
          "plugin != nullptr && !nested) Plan(", "plugin != nullptr) Plan(",
          "a PLAN from inside the host's callback runs a request inside the running one"),
    Fault("entry-nested-update-runs", ENTRY,
          "plugin != nullptr && !nested) UpdateWorld(", "plugin != nullptr) UpdateWorld(",
          "an UPDATE_WORLD from inside the host's callback refreshes the world inside the"
          " running request"),
    Fault("entry-not-given-back", GATE,
          "    if (entry_ == Entry::Outermost) owner.store(kNoThread, std::memory_order_release);\n",
          "",
          "the outermost call never gives the plug-in back: after it, every call from another"
          " thread is refused"),
    Fault("entry-other-thread-taken-for-nested", GATE,
          "    } else if (inside == self) {", "    } else {",
          "a call from another thread while one is inside is taken for a nested one, and its"
          " lifecycle messages run beside the running request"),
    Fault("entry-frame-compared-upwards", "src/plugin/EntryGate.cpp",
          "if (frame < outermostFrame) return false;", "if (frame > outermostFrame) return false;",
          "the frames are compared as if the stack grew upwards: a nested call is taken for the"
          " first after a jump, and its request runs inside the running one"),
    Fault("entry-same-frame-taken-for-nested", "src/plugin/EntryGate.cpp",
          "if (frame < outermostFrame) return false;", "if (frame <= outermostFrame) return false;",
          "a call from the frame of a call left by a jump is taken for a nested one: a host that"
          " sends its messages from one place stays ignored after a jump"),
    Fault("entry-abandoned-request-kept", ENTRY,
          "  if (gate.FoundAbandonedCalls()) EndRequest();\n", "",
          "what a request abandoned by a jump left is never cleared: its instance, retired before"
          " the jump or destroyed after, is never deleted"),
    # Planted in the entry point, where the callback is chosen: the host-call helper below knows
    # no instance, so the same slip there would be an include upward that include-rules refuses.
    Fault("entry-callback-not-pinned", "src/plugin/IPCProcessMsg.cpp",
          "  plugin->callback = callback;\n",
          "  plugin->callback = callback;\n"
          "  if (plugin == requestPlugin) static_cast<void>(new HostCallScope(callback));\n",
          "host calls go to the instance's callback as it is now, so a nested SET_CALLBACK takes"
          " effect inside the running request"),
    # This and the next survived until InstanceLifetime.AnInstanceRetiredInsideARequestIsDeleted-
    # WhenTheRequestEnds counted the blocks left after a nested DESTROY or INIT: the default build
    # does not see a request going on with freed memory, nor the retired instance leaking.
    Fault("entry-nested-destroy-deletes-running", ENTRY,
          "  if (plugin != nullptr && plugin == requestPlugin) {",
          "  if (false) {",
          "a nested DESTROY or INIT deletes the instance the running request works on at once"),
    Fault("entry-retired-request-leaks", ENTRY,
          "  if (requestPluginRetired) DeleteRetiredRequestPlugin();\n", "",
          "an instance retired by a nested message while its request ran is never deleted"),

    # The host's half: the host plan library, the validator's checks, host-check
    Fault("host-plan-index-past-end", HOST_EDITS,
          "static_cast<std::size_t>(step.index) < size;",
          "static_cast<std::size_t>(step.index) <= size;",
          "the applier lets set and delete name the place one past the plan's last skill"),
    Fault("host-plan-delete-keeps-size", HOST_EDITS,
          "        if (!inside) FailToFit(i + 1, step, size);\n        --size;",
          "        if (!inside) FailToFit(i + 1, step, size);",
          "the applier's check forgets that a delete shrinks the plan: a later command may name"
          " a place that is gone"),
    Fault("host-plan-insert-position", "host/plan/EditText.h",
          "? static_cast<std::size_t>(index)", "? static_cast<std::size_t>(index) + 1",
          "an insert lands one place after the index it names"),
    # Survived until HostPlan.ReportsWhereAPlanTextBreaksTheForm refused "; " between parameters.
    Fault("host-reader-semicolon-separator", HOST_READER,
          "text_[offset_] != ',' || text_[offset_ + 1] != ' '",
          "(text_[offset_] != ',' && text_[offset_] != ';') || text_[offset_ + 1] != ' '",
          "the strict reader takes \"; \" between parameters as well as \", \""),
    Fault("host-reader-quote-pair", "host/plan/HostSkillTextReader.cpp",
          "start = quote + 2;  // past the second quote of the pair",
          "start = quote + 1;",
          "a doubled quote in a parameter is read as two quotes"),
    Fault("validate-exports-pass-everything", "host/validation/ExportChecks.cpp",
          "Require(others.empty(),", "Require(true || others.empty(),",
          "exports-only-entry-point passes a plug-in that exports more than IPCProcessMsg"),
    Fault("validate-one-edit-pass-everything", "host/validation/PlanRequestChecks.cpp",
          "Require(edits.size() <= 1,", "Require(edits.size() <= 2,",
          "one-edit-per-plan-request lets a second IPC_MSG_EDIT_PLAN through"),
    Fault("validate-edit-text-pass-everything", "host/validation/PlanRequestChecks.cpp",
          "    Require(seen.editProblems.empty(),\n",
          "    Require(true,\n",
          "edit-text-applies passes edit texts the host's plan refuses"),
    Fault("host-check-verdict-inverted", HOST_CHECK_RUN,
          "  if (status == kUnwrittenStatus) {", "  if (status != kUnwrittenStatus) {",
          "host-check's status-written check FAILs a host that writes the status, and PASSes"
          " one that does not"),
    # Survived until HostCheck.EachKnownBadHostFailsExactlyTheChecksOfItsFault read the counts of
    # the summary: the log lines name a failure whatever verdict the check ends with.
    Fault("host-check-better-verdict-wins", "checker/VerdictTable.cpp",
          "const bool worse = verdict > check->verdict;",
          "const bool worse = verdict != check->verdict;",
          "a check's verdict is the last one recorded, so a PASS after a FAIL hides the fault"),
]
