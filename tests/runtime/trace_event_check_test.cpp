// The check of trace-event JSON rejects what Perfetto would misread. (It accepts a real run's
// trace: tests/behaviour/trace_test.cpp.)
#include "trace_event_check.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs TraceEventProblems over a table of small hand-written traces and compares what it reports
// with what each row expects. A row travels from kDocuments through the suite's instantiation to
// GetParam in the one test body, which then either wants no problem at all or looks for the row's
// text in the first problem. The rows share no state, so a new case needs only a new row, as long
// as its name is unique.
struct Document {
  const char* name;
  // Must outlive the test, as the row holds only a pointer; the string literals in the table do.
  const char* json;
  const char* problem;  // a part of the first problem reported; null when there is none
};

// The case's name in CTest's list, which would otherwise hold the pointers' bytes, new each build.
void PrintTo(const Document& document, std::ostream* out) {
  *out << document.name;
}

// Empty because a row carries all that a case needs; it exists to give the parameter its type, and
// GoogleTest builds a fresh one for each row.
class TraceEventCheck : public testing::TestWithParam<Document> {};

TEST_P(TraceEventCheck, finds) {
  const Document document = GetParam();
  const auto problems = TraceEventProblems(document.json);
  if (!document.problem) {
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list here.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Without this return a trace rightly found whole would go on to the assertion below, which
    // demands a problem.
    return;
  }
  // ASSERT rather than EXPECT: it leaves the test when the list is empty, before front() is called
  // on it.
  ASSERT_FALSE(problems.empty());
  // Only the first problem counts, and a part of its text is enough. So the order of reports
  // matters: in endOnAnotherThread the B on thread 2 is also left open, yet the E on thread 3 must
  // be what is reported first.
  EXPECT_NE(problems.front().find(document.problem), std::string::npos) << problems.front();
}

// Adjacent literals join into one JSON text per row. Most rows name their threads so that the
// missing name cannot be the first problem. Order in the array decides between equal times:
// boundFlows has its Synchronize wait and run both at 4, the flow_out listed first, and passes;
// boundBackInTime lists the same pair the other way round and must fail. boundFlows also shows
// that a bind_id may be a string or a number. The last bound pairs differ from it in one respect
// each: boundToAnotherLock has ids 2 and 1, while boundWaitToWait has equal ids but joins two
// waits.
const Document kDocuments[] = {
    Document{"whole",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"B","name":"a","pid":1,"tid":2,"ts":1},)"
             R"({"ph":"X","name":"b","pid":1,"tid":2,"ts":1.5,"dur":0.5},)"
             R"({"ph":"s","name":"c","id":3,"pid":1,"tid":2,"ts":2},)"
             R"({"ph":"E","pid":1,"tid":2,"ts":3},)"
             R"({"ph":"f","name":"c","id":3,"bp":"e","pid":1,"tid":2,"ts":4}]})",
             nullptr},
    Document{"notJson", R"({"traceEvents":[{"ph":"B",}]})", "not well-formed"},
    Document{"noTime", R"({"traceEvents":[{"ph":"i","pid":1,"tid":2}]})", "lacks"},
    Document{"endWithoutBegin", R"({"traceEvents":[{"ph":"E","pid":1,"tid":2,"ts":1}]})",
             "E without its B"},
    Document{"beginNeverEnds",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"B","name":"a","pid":1,"tid":2,"ts":1},)"
             R"({"ph":"B","name":"b","pid":1,"tid":2,"ts":2},)"
             R"({"ph":"E","pid":1,"tid":2,"ts":3}]})",
             "never ends"},
    // A B on one thread is not closed by an E on another.
    Document{"endOnAnotherThread",
             R"({"traceEvents":[{"ph":"B","name":"a","pid":1,"tid":2,"ts":1},)"
             R"({"ph":"E","pid":1,"tid":3,"ts":2}]})",
             "E without its B"},
    Document{"unnamedThread",
             R"({"traceEvents":[{"ph":"X","name":"a","pid":1,"tid":9,"ts":1,"dur":1}]})",
             "no thread_name"},
    Document{"flowNeverFinishes",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"s","name":"c","id":3,"pid":1,"tid":2,"ts":2}]})",
             "1 starts, 0 finishes"},
    Document{"flowFinishesFirst",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"s","name":"c","id":3,"pid":1,"tid":2,"ts":5},)"
             R"({"ph":"f","name":"c","id":3,"pid":1,"tid":2,"ts":4}]})",
             "finishes before"},
    Document{"boundFlows",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":3,"ts":0,"args":{"name":"v"}},)"
             R"({"ph":"X","name":"h","cat":"lock hold","bind_id":"0x1","flow_out":true,)"
             R"("pid":1,"tid":2,"ts":1,"dur":2,"args":{"id":1}},)"
             R"({"ph":"X","name":"w","cat":"lock wait","bind_id":"0x1","flow_in":true,)"
             R"("pid":1,"tid":3,"ts":2,"dur":1,"args":{"id":1}},)"
             R"({"ph":"X","name":"s","cat":"Synchronize wait","bind_id":2,"flow_out":true,)"
             R"("pid":1,"tid":3,"ts":4,"dur":2,"args":{"id":7}},)"
             R"({"ph":"X","name":"r","cat":"Synchronize run","bind_id":2,"flow_in":true,)"
             R"("pid":1,"tid":2,"ts":4,"dur":1,"args":{"id":7}}]})",
             nullptr},
    Document{"boundTwiceOut",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"X","name":"a","cat":"lock hold","bind_id":"0x1","flow_out":true,)"
             R"("pid":1,"tid":2,"ts":1,"dur":1,"args":{"id":1}},)"
             R"({"ph":"X","name":"b","cat":"lock wait","bind_id":"0x1","flow_out":true,)"
             R"("pid":1,"tid":2,"ts":2,"dur":1,"args":{"id":1}}]})",
             "2 flow_out slices, 0 flow_in"},
    // Perfetto drops a flow whose in comes before its out, also at the same time.
    Document{"boundBackInTime",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":3,"ts":0,"args":{"name":"v"}},)"
             R"({"ph":"X","name":"r","cat":"Synchronize run","bind_id":2,"flow_in":true,)"
             R"("pid":1,"tid":2,"ts":4,"dur":1,"args":{"id":7}},)"
             R"({"ph":"X","name":"s","cat":"Synchronize wait","bind_id":2,"flow_out":true,)"
             R"("pid":1,"tid":3,"ts":4,"dur":2,"args":{"id":7}}]})",
             "back in time"},
    Document{"boundToAnotherLock",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":3,"ts":0,"args":{"name":"v"}},)"
             R"({"ph":"X","name":"h","cat":"lock hold","bind_id":"0x1","flow_out":true,)"
             R"("pid":1,"tid":2,"ts":1,"dur":2,"args":{"id":2}},)"
             R"({"ph":"X","name":"w","cat":"lock wait","bind_id":"0x1","flow_in":true,)"
             R"("pid":1,"tid":3,"ts":2,"dur":1,"args":{"id":1}}]})",
             "not a wait to what released it"},
    Document{"boundWaitToWait",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":3,"ts":0,"args":{"name":"v"}},)"
             R"({"ph":"X","name":"s","cat":"Synchronize wait","bind_id":"0x1","flow_out":true,)"
             R"("pid":1,"tid":2,"ts":1,"dur":2,"args":{"id":7}},)"
             R"({"ph":"X","name":"w","cat":"lock wait","bind_id":"0x1","flow_in":true,)"
             R"("pid":1,"tid":3,"ts":2,"dur":1,"args":{"id":7}}]})",
             "not a wait to what released it"},
    Document{"flowInWithoutBindId",
             R"({"traceEvents":[)"
             R"({"ph":"M","name":"thread_name","pid":1,"tid":2,"ts":0,"args":{"name":"w"}},)"
             R"({"ph":"X","name":"a","flow_in":true,"pid":1,"tid":2,"ts":1,"dur":1}]})",
             "without a bind_id"},
};

// The empty first argument leaves out the instantiation prefix, so a case is listed as
// TraceEventCheck.finds/whole.
INSTANTIATE_TEST_SUITE_P(, TraceEventCheck, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<Document>& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // refuses duplicates, hence row names such as notJson, without spaces
                           // or hyphens.
                           return info.param.name;
                         });

}  // namespace
