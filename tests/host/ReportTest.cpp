// The HTML reports from the command line: where they are written, that they hold the run and
// fetch nothing, and what happens when the file cannot be written. What the page draws is
// checked in a browser (tests/browser).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/HostToolPaths.h"
#include "host/Program.h"
#include "host/trace/ReportPage.h"
#include "host/trace/TraceValue.h"
#include "support/BuiltPlugins.h"

namespace {

const std::string kExamples = AI_EXAMPLES_DIR;

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Nothing in the page may load from elsewhere: it has to open offline from a file. The one
// address it holds is the SVG namespace, a name that is never fetched.
void ExpectSelfContained(std::string page) {
  const std::string svgNamespace = "\"http://www.w3.org/2000/svg\"";
  for (std::size_t at; (at = page.find(svgNamespace)) != std::string::npos;)
    page.erase(at, svgNamespace.size());
  for (const char* reference : {"src=", "href=", "http:", "https:", "@import", "url(", "fetch("}) {
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
  }
}

TEST(Report, RunWritesOnePageAndNamesIt) {
  if (BuiltPluginPath("lstest-once").empty()) GTEST_SKIP() << "lstest-once not built";
  ScratchFolder folder;
  const std::string file = folder.path() + "/kickoff.html";
  for (const char* trace : {"text", "json"}) {
    const ProgramResult result =
        RunAiHost({"run", kExamples + "/kickoff.toml", "--trace", trace, "--report", file});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The trace on stdout is as without --report; the file is named on stderr.
    EXPECT_EQ(result.OutLines().back().rfind(
                  trace == std::string("json") ? R"({"event":"summary")" : "summary: ", 0),
              0u);
    EXPECT_EQ(result.err, "ai-host: report written to " + file + "\n");
    const std::string page = Read(file);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    ExpectSelfContained(page);
    EXPECT_NE(page.find(R"("kind":"run")"), std::string::npos);
    EXPECT_NE(page.find(R"("cycle":5,)"), std::string::npos);
  }
}

TEST(Report, RunThatEndsEarlyStillWritesThePageWithTheError) {
  ScratchFolder folder;
  const std::string scenario = folder.Write("s.toml", "[[cycle]]\nsend = ['world', 'plan']\n");
  const std::string file = folder.path() + "/r.html";
  const ProgramResult result =
      RunAiHost({"run", scenario, "--plugin", FixturePlugin("throws"), "--report", file});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.ErrLines().size(), 2u) << result.err;
  const std::string page = Read(file);
  EXPECT_NE(page.find(R"("incomplete":true)"), std::string::npos);
  EXPECT_NE(page.find(R"("error":"the plug-in let an exception pass out of IPCProcessMsg)"),
            std::string::npos);
}

TEST(Report, ValidateWritesTheCheckTable) {
  ScratchFolder folder;
  const std::string file = folder.path() + "/v.html";
  const ProgramResult result = RunAiHost({"validate", FixturePlugin("two-edit-texts"), "--seed",
                                          "12", "--include", "one-edit-*", "--report", file});
  EXPECT_EQ(result.exitStatus, 1) << result.out;
  const std::string page = Read(file);
  ExpectSelfContained(page);
  EXPECT_NE(page.find(R"("kind":"validation")"), std::string::npos);
  EXPECT_NE(page.find(R"("name":"one-edit-per-plan-request","description":)"), std::string::npos);
  EXPECT_NE(page.find(R"("result":"FAIL")"), std::string::npos);
  EXPECT_NE(
      page.find(R"("seed":"12","command":"ai-host validate )" + FixturePlugin("two-edit-texts") +
                " --include one-edit-per-plan-request --seed 12 --in-process\""),
      std::string::npos)
      << page.substr(page.find("\"checks\""), 600);
  EXPECT_NE(page.find(R"x("mode":"each check in a child process (timeout 10 s)")x"),
            std::string::npos);
}

// The page says how the checks ran: in a debugger's process they have no timeout to show.
TEST(Report, ValidateSaysTheChecksRanInThisProcess) {
  ScratchFolder folder;
  const std::string file = folder.path() + "/v.html";
  const ProgramResult result = RunAiHost({"validate", "lstest-once", "--include",
                                          "init-replies-three", "--in-process", "--report", file});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(Read(file).find(R"("mode":"in this process")"), std::string::npos);
}

// Texts from the plug-in go into a script element: none may end it or open a comment there.
TEST(Report, EmbeddedDataCannotEndTheScript) {
  const std::string hostile = "</script><script>alert(1)</script><!--";
  const std::string page =
      aihost::ReportPage("a </title> & \"b\"",
                         aihost::TraceValue::Object({{"log", aihost::TraceValue::Text(hostile)}}));
  EXPECT_EQ(page.find(hostile), std::string::npos);
  EXPECT_NE(page.find(R"("log":"\u003c/script>\u003cscript>alert(1)\u003c/script>\u003c!--")"),
            std::string::npos);
  EXPECT_NE(page.find("<title>a &lt;/title&gt; &amp; &quot;b&quot;</title>"), std::string::npos);
}

}  // namespace
