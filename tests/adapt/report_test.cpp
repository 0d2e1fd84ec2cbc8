// zelvorink-adapt --report FILE: the exact records of the messages (a file
// found nowhere as data, a DKB translation error, warnings, a message with
// no place, names that are no UTF-8), their lines those of standard error
// in turn, and the files the report is never written onto.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

// The lines of the records' "text" lists in turn, each ended by "\n": what
// standard error must be. A JSON string as the report writes it.
std::string Texts_of(const std::string& report) {
  std::string lines;
  for (std::size_t at = report.find("\"text\":["); at != std::string::npos; at = report.find("\"text\":[", at)) {
    at += 8;
    while (at < report.size() && report[at] == '"') {
      for (at++; report[at] != '"'; at++) {
        if (report[at] != '\\') {
          lines += report[at];
        } else if (report[++at] == 'u') {
          lines += static_cast<char>(std::stoi(report.substr(at + 1, 4), nullptr, 16));
          at += 4;
        } else {
          lines += report[at];
        }
      }
      lines += '\n';
      at += report[at + 1] == ',' ? 2 : 1;
    }
  }
  return lines;
}

struct Report_case {
  const char* name;
  Named_files files;
  std::string args;
  int status;
  std::string report;
};

const Report_case Report_cases[] = {
    {"AnIncludeFileFoundNowhere",
     {{"s/a.pov", "object { sphere { <0 0 0> 1 } }\ninclude \"gone.inc\"\n"}, {"lib/other.inc", ""}},
     "-L lib --report r.jsonl out s/a.pov", 2,
     R"j({"severity":"error","file":"s/a.pov","line":2,"column":9,"message":"the include file \"gone.inc\" is not there; searched: s, lib, povray-include","notes":[],"missing":{"type":"include","name":"gone.inc","searched":["s","lib","povray-include"]},"text":["zelvorink-adapt: s/a.pov:2:9: error: the include file \"gone.inc\" is not there; searched: s, lib, povray-include","include \"gone.inc\"","        ^~~~~~~~~~"]})j"
     "\n"},
    // a name that is no UTF-8 as the message shows it (\xE9), a tab in the source line as \u0009
    {"APictureFoundNowhereByANameThatIsNoUtf8",
     {{"s/a.pov", "\tobject { sphere { <0 0 0> 1 texture { image_map { gif \"m\xE9p\" } } } }\n"}},
     "--report r.jsonl out s/a.pov", 2,
     R"j({"severity":"error","file":"s/a.pov","line":1,"column":56,"message":"the gif file \"m\\xE9p\" is not there; searched: s, povray-include","notes":[],"missing":{"type":"gif","name":"m\\xE9p","searched":["s","povray-include"]},"text":["zelvorink-adapt: s/a.pov:1:56: error: the gif file \"m\\xE9p\" is not there; searched: s, povray-include","\u0009object { sphere { <0 0 0> 1 texture { image_map { gif \"m\\xE9p\" } } } }","\u0009                                                      ^~~~~~~~"]})j"
     "\n"},
    {"ADkbTranslationError", {{"s/ball.dat", "OBJECT Ball } END_OBJECT\n"}}, "--report r.jsonl out s/ball.dat", 2,
     R"j({"severity":"error","file":"s/ball.dat","line":1,"column":13,"message":"a } outside a comment: DKB 2.12's comments are in braces, its blocks end with END_ words","notes":[],"text":["zelvorink-adapt: s/ball.dat:1:13: error: a } outside a comment: DKB 2.12's comments are in braces, its blocks end with END_ words","OBJECT Ball } END_OBJECT","            ^"]})j"
     "\n"},
    {"AWarningOfARunThatWritesItsCopies", {{"s/a.pov", "object { sphere { <0 0 0> 1 } }\n/* open\n"}},
     "--report r.jsonl out s/a.pov", 0,
     R"j({"severity":"warning","file":"s/a.pov","line":2,"column":1,"message":"this comment is never closed: POV-Ray 1.0 read all to the end of the file as part of it, POV-Ray 3.7 stops at the end of the file (\"No */ closing comment found\")","notes":["the copy closes it at the end of the file"],"text":["zelvorink-adapt: s/a.pov:2:1: warning: this comment is never closed: POV-Ray 1.0 read all to the end of the file as part of it, POV-Ray 3.7 stops at the end of the file (\"No */ closing comment found\")","/* open","^~","zelvorink-adapt: note: the copy closes it at the end of the file"]})j"
     "\n"},
    {"AWarningThenAnError",
     {{"s/a.pov", "sphere { <0 0 0> 1\n"}, {"s/b.pov", "include \"gone.inc\"\n"}},
     "--report r.jsonl out s/a.pov s/b.pov", 2,
     R"j({"severity":"warning","file":"s/a.pov","line":1,"column":8,"message":"this block is not closed at the end of the file: POV-Ray stops there (\"No matching } ..., End of File found\")","notes":["put its '}' where it ends"],"text":["zelvorink-adapt: s/a.pov:1:8: warning: this block is not closed at the end of the file: POV-Ray stops there (\"No matching } ..., End of File found\")","sphere { <0 0 0> 1","       ^","zelvorink-adapt: note: put its '}' where it ends"]})j"
     "\n"
     R"j({"severity":"error","file":"s/b.pov","line":1,"column":9,"message":"the include file \"gone.inc\" is not there; searched: s, povray-include","notes":[],"missing":{"type":"include","name":"gone.inc","searched":["s","povray-include"]},"text":["zelvorink-adapt: s/b.pov:1:9: error: the include file \"gone.inc\" is not there; searched: s, povray-include","include \"gone.inc\"","        ^~~~~~~~~~"]})j"
     "\n"},
    // no line and column where the message has no place
    {"AMessageWithNoPlace", {{"s/a.pov", "object { sphere { <0 0 0> 1 } }\n"}}, "--report r.jsonl nowhere s/a.pov", 2,
     R"j({"severity":"error","file":"nowhere","message":"OUTDIR, the folder the copies go into, is not there: it must exist","notes":["make it first (mkdir nowhere); zelvorink-adapt makes no folder"],"text":["zelvorink-adapt: nowhere: error: OUTDIR, the folder the copies go into, is not there: it must exist","zelvorink-adapt: note: make it first (mkdir nowhere); zelvorink-adapt makes no folder"]})j"
     "\n"},
    {"AProblemOfATemplateCopy", {{"s/t.pov", "object { Ball }\n#declare = 1\n"}},
     "--template --report r.jsonl out s/t.pov", 2,
     R"j({"severity":"error","file":"s/t.pov","line":2,"column":1,"message":"'#declare' without 'NAME =': zelvorink-adapt could not put its '#' back","notes":[],"text":["zelvorink-adapt: s/t.pov:2:1: error: '#declare' without 'NAME =': zelvorink-adapt could not put its '#' back","#declare = 1","^"]})j"
     "\n"},
    {"ACleanRun", {{"s/a.pov", "object { sphere { <0 0 0> 1 } }\n"}}, "--report r.jsonl out s/a.pov", 0, ""},
};

void PrintTo(const Report_case& c, std::ostream* os) { *os << c.name; }

class Report_table : public testing::TestWithParam<Report_case> {};

TEST_P(Report_table, RecordsEveryMessageAsStandardErrorShowsIt) {
  const Report_case& c = GetParam();
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_files(c.files);
  Command_result r = Adapt_command(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(Read_file("r.jsonl"), c.report);
  EXPECT_EQ(Texts_of(c.report), r.err);
  EXPECT_EQ(Names_in("out").empty(), c.status != 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, Report_table, testing::ValuesIn(Report_cases), Row_name<Report_case>);

// A usage error is a message of the run itself, with the usage printed after it.
TEST(AdaptReport, AUsageErrorWithTheUsageAfterIt) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Command_result r = Adapt_command("--report r.jsonl --template -L lib out s/a.pov");
  EXPECT_EQ(r.status, 2);
  std::string report = Read_file("r.jsonl");
  const std::string why = "--template takes no -L: a template is a copy of the scene file alone";
  const std::string start = R"j({"severity":"error","message":")j" + why + R"j(","notes":[],"text":["zelvorink-adapt: error: )j" +
                            why + R"j(","usage: zelvorink-adapt [-L DIR]... )j";
  EXPECT_EQ(report.compare(0, start.size(), start), 0) << report;
  EXPECT_EQ(Texts_of(report), r.err);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
}

// Where the report or the list of the files read cannot go: nothing is
// written, and what was there stays.
struct Refused_case {
  const char* name;
  std::string args;
  std::string errors;
};

const Refused_case Refused_cases[] = {
    {"ALinkToNoFile", "--report to-nowhere out s/a.pov",
     "zelvorink-adapt: to-nowhere: error: the report (--report) is a link: zelvorink-adapt writes no report over a "
     "link or through one (remove it first)\n"},
    {"ALinkToAFile", "--report to-kept out s/a.pov",
     "zelvorink-adapt: to-kept: error: the report (--report) is a link: zelvorink-adapt writes no report over a link "
     "or through one (remove it first)\n"},
    {"TheSceneFile", "--report s/a.pov out s/a.pov",
     "zelvorink-adapt: s/a.pov: error: the report (--report) is s/a.pov, which this run reads: name another file\n"},
    {"AnIncludeFileItReads", "--report s/parts.inc out s/a.pov",
     "zelvorink-adapt: s/parts.inc: error: the report (--report) is s/parts.inc, which this run reads: name another "
     "file\n"},
    {"TheSceneOfATemplate", "--template --report ./s/a.pov out s/a.pov",
     "zelvorink-adapt: ./s/a.pov: error: the report (--report) is s/a.pov, which this run reads: name another file\n"},
    {"AFolder", "--report out out s/a.pov", "zelvorink-adapt: out: error: the report (--report) is a folder\n"},
    // capitals aside, as on folders that fold case
    {"WhereTheCopyOfAnIncludeFileGoes", "--report out/Parts.INC out s/a.pov",
     "zelvorink-adapt: out/Parts.INC: error: the report (--report) would take the place of a copy in out: name another "
     "file\n"},
    // the list of the files read (--inputs) the same
    {"TheSceneFileAsTheList", "--inputs s/a.pov out s/a.pov",
     "zelvorink-adapt: s/a.pov: error: the list (--inputs) is s/a.pov, which this run reads: name another file\n"},
    {"AnIncludeFileItReadsAsTheList", "--inputs s/parts.inc out s/a.pov",
     "zelvorink-adapt: s/parts.inc: error: the list (--inputs) is s/parts.inc, which this run reads: name another "
     "file\n"},
    {"ALinkAsTheList", "--inputs to-kept out s/a.pov",
     "zelvorink-adapt: to-kept: error: the list (--inputs) is a link: zelvorink-adapt writes no list over a link or "
     "through one (remove it first)\n"},
};

void PrintTo(const Refused_case& c, std::ostream* os) { *os << c.name; }

class Refused_table : public testing::TestWithParam<Refused_case> {};

TEST_P(Refused_table, NothingWritten) {
  const Refused_case& c = GetParam();
  Scoped_temp_dir dir;
  Make_dir("out");
  const std::string scene = "include \"parts.inc\"\nobject { Ball }\n", parts = "declare Ball = sphere { <0 0 0> 1 }\n";
  Make_files({{"s/a.pov", scene}, {"s/parts.inc", parts}, {"kept", "kept\n"}});
  std::error_code ec;
  std::filesystem::create_symlink("nowhere", "to-nowhere", ec);
  if (!ec) std::filesystem::create_symlink("kept", "to-kept", ec);
  if (ec) GTEST_SKIP() << "no links here: " << ec.message();
  Command_result r = Adapt_command(c.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, c.errors);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Names_in("out"), "");
  EXPECT_EQ(Read_file("s/a.pov"), scene);
  EXPECT_EQ(Read_file("s/parts.inc"), parts);
  EXPECT_EQ(Read_file("kept"), "kept\n");
  EXPECT_TRUE(std::filesystem::is_symlink("to-nowhere"));
  EXPECT_FALSE(Exists("nowhere"));
}

INSTANTIATE_TEST_SUITE_P(Report, Refused_table, testing::ValuesIn(Refused_cases), Row_name<Refused_case>);

// A report that cannot be written is an error of its own, after the copies.
TEST(AdaptReport, AReportThatCannotBeWritten) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_files({{"s/a.pov", "object { sphere { <0 0 0> 1 } }\n"}});
  Command_result r = Adapt_command("--report no-folder/r.jsonl out s/a.pov");
  EXPECT_EQ(r.status, 2);
  const std::string said = "zelvorink-adapt: no-folder/r.jsonl: error: the report (--report) cannot be written: ";
  EXPECT_EQ(r.err.compare(0, said.size(), said), 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(Exists("no-folder"));
}

}  // namespace
