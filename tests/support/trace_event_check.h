#pragma once

#include <string>
#include <string_view>
#include <vector>

// What is wrong with a trace-event JSON document, as Perfetto UI and chrome://tracing read the
// format: every event has its phase, time, process and thread; the B and E events of each thread
// pair up, innermost first; each thread that has events is named by a thread_name event; each flow
// that starts (s) finishes (f) once, not before it started; each bind_id binds one flow_out slice
// to one flow_in slice that comes after it, and joins a wait to what released it, as the trace's
// readers write them (trace_readers/json.h). Empty when nothing is wrong.
std::vector<std::string> TraceEventProblems(std::string_view document);
