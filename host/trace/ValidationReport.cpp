/*
 * Builds the validation page's data as one tree of trace values, an object for the run holding a
 * list with an object for each check, and passes it with a title to ReportPage. The list keeps the
 * order of the rows and is empty when there are none.
 */
#include "host/trace/ValidationReport.h"

#include "host/trace/ReportPage.h"
#include "host/trace/TraceValue.h"

namespace aihost {

std::string ValidationReportPage(const ValidationRun& run) {
  using V = TraceValue;
  std::vector<V> checks;
  for (const ValidationRow& row : run.rows) {
    checks.push_back(V::Object({{"name", V::Text(row.name)},
                                {"description", V::Text(row.description)},
                                {"result", V::Word(row.result)},
                                {"detail", V::Text(row.detail)},
                                // As text: a 64-bit seed does not fit a JavaScript number.
                                {"seed", row.seed ? V::Word(std::to_string(*row.seed)) : V::Null()},
                                {"command", V::Text(row.command)}}));
  }
  // The run's seed goes out as a string for the same reason as a row's: 9007199254740993, 2^53 +
  // 1, would be rounded as a JavaScript number.
  const V data = V::Object({{"kind", V::Word("validation")},
                            {"plugin", V::Text(run.plugin)},
                            {"seed", V::Word(std::to_string(run.seed))},
                            {"mode", V::Word(run.mode)},
                            {"verdict", V::Word(run.verdict)},
                            {"tally", V::Word(run.tally)},
                            {"checks", V::List(std::move(checks))}});
  return ReportPage("ai-host validate " + run.plugin, data);
}

}  // namespace aihost
