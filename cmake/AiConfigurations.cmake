# The build configurations of the plug-in. This is the only place that lists them: a line names a
# configuration and the files of its own (its planning step in src/strategy/ and its skill
# registry in src/plan/). Adding a configuration is one new file and one line here.
set(AI_ALL_CONFIGURATIONS "")
macro(ai_configuration name)
  list(APPEND AI_ALL_CONFIGURATIONS ${name})
  set(AI_CONFIGURATION_SOURCES_${name} ${ARGN})
endmacro()

ai_configuration(lstest-once      strategy/LSTestOnceStep.cpp     plan/StandardSkillRegistry.cpp)
ai_configuration(lstest-on-status strategy/LSTestOnStatusStep.cpp plan/StandardSkillRegistry.cpp)
ai_configuration(turn-once        strategy/TurnOnceStep.cpp       plan/TurnOnceSkillRegistry.cpp)

set(AI_CONFIGURATION "all" CACHE STRING "Which plug-in configuration to build, or all of them")
set_property(CACHE AI_CONFIGURATION PROPERTY STRINGS all ${AI_ALL_CONFIGURATIONS})
if(AI_CONFIGURATION STREQUAL "all")
  set(AI_SELECTED_CONFIGURATIONS ${AI_ALL_CONFIGURATIONS})
elseif(AI_CONFIGURATION IN_LIST AI_ALL_CONFIGURATIONS)
  set(AI_SELECTED_CONFIGURATIONS ${AI_CONFIGURATION})
else()
  string(REPLACE ";" ", " known "${AI_ALL_CONFIGURATIONS}")
  message(FATAL_ERROR "AI_CONFIGURATION='${AI_CONFIGURATION}' is not a configuration; use all or one of: ${known}")
endif()

foreach(name IN LISTS AI_SELECTED_CONFIGURATIONS)
  ai_add_plugin(${name} INSTALL SOURCES ${AI_CONFIGURATION_SOURCES_${name}})
endforeach()
