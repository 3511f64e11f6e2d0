#pragma once
// What every benchmark shares. Google Benchmark's console table, keeping each benchmark's real time (in
// its own unit) for the ratios a benchmark prints after the table: the time
// per iteration in `ms`, and the median of repeated runs in `median`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QtGlobal>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Before the application object: widgets offscreen unless a display is
// asked for, and the page view's renderer without its sandbox when running
// as root (it refuses to start otherwise).
inline void prepareQt() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  std::map<std::string, double> median;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// One line of the goals a benchmark prints after its table: the time, its
// ratio to another benchmark's, and whether it met its goal (0: none).
inline void goalLine(const Reporter& r, const char* name, const char* beside, double goal) {
  const auto it = r.ms.find(name);
  if (it == r.ms.end()) return;
  const double t = it->second;
  std::printf("  %-20s %8.3f ms", name, t);
  const auto other = beside ? r.ms.find(beside) : r.ms.end();
  if (other != r.ms.end() && other->second > 0) std::printf("  ratio to %s %.3f", beside, t / other->second);
  if (goal > 0) std::printf("  goal <= %.0f ms: %s", goal, t <= goal ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace bench
