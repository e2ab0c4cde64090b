# The build configurations of the plug-in. This is the only place that lists them: a line names a
# configuration, the files of its own (its planning step in src/strategy/ and its skill registry
# in src/plan/; paths relative to src/, or absolute) and what its step does, in the terms the
# suites predict every configuration by:
#   INSERTS text    the skill it inserts, in its text form
#   AT end|front    where: at the end of the plan (the command's index -1) or in front (index 0)
#   ON status|any   the host status it acts on; any: it asks for no status
#   TIMES once|every  at most once per library load, or on every request that meets ON
#   READS first|when-acting  the plan text before anything else, or only on the request that
#                   acts (after its log line), so that a request that does not act reads nothing
#   LOGS text       the log line it sends when it acts, before reading the plan (optional)
#   TEST_ONLY       built and tested like the others, never installed and never in a package
# The model these facts feed (tests/support/PlanningModel.h) and how to write a step that fits
# it: docs/strategies.md. Adding a configuration is one new file and one line here.
#
include(AiConfigurationFacts)

# The skill registries: the names each accepts in the host's plan, in look-up order, each making
# its own skill's class, or with =Skill another's. The one place they are written: the classes a
# plug-in holds (its registry's and that of the skill its step inserts), the registry tests and
# the reader's oracle all follow from these lines.
ai_skill_registry(plan/StandardSkillRegistry.cpp
  KNOWS GoToPoint Kick StandUp Turn LSTest)
ai_skill_registry(plan/TurnOnceSkillRegistry.cpp
  KNOWS GoToPoint Kick StandUp=Kick TurnToBall=Kick WalkBack=Kick)

# clang-format off
ai_configuration(lstest-once      SOURCES strategy/LSTestOnceStep.cpp     plan/StandardSkillRegistry.cpp
  INSERTS [[LSTest("start", "1000")]]  AT end ON any TIMES once  READS first)
ai_configuration(lstest-on-status SOURCES strategy/LSTestOnStatusStep.cpp plan/StandardSkillRegistry.cpp
  INSERTS [[LSTest("start", "100.0")]] AT end ON 3   TIMES every READS first)
ai_configuration(turn-once        SOURCES strategy/TurnOnceStep.cpp       plan/TurnOnceSkillRegistry.cpp
  INSERTS [[Turn("75.0")]]             AT end ON 3   TIMES once  READS when-acting LOGS "Planning action ~!")
ai_configuration(kick-on-status-2 TEST_ONLY SOURCES ${PROJECT_SOURCE_DIR}/tests/fixtures/KickOnStatus2Step.cpp plan/StandardSkillRegistry.cpp
  INSERTS [[Kick("5")]]                AT front ON 2 TIMES every READS first)
# clang-format on

ai_select_configurations()
