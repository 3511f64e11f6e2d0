#pragma once
// What every benchmark shares: its command line (the small mode that ctest
// runs), a message box that fails the run instead of waiting, and Google
// Benchmark's console table, keeping each benchmark's real time (in its own
// unit) for the ratios a benchmark prints after the table: the time per
// iteration in `ms`, and the median of repeated runs in `median`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace bench {

// Records of the small mode: enough for every plan of the full size to be
// chosen, few enough for CI.
inline constexpr int kSmallRecords = 3000;

// The command line of every benchmark:
//   --small      a few thousand records, each benchmark run briefly (ctest)
//   --records N  N synthetic records (default 100,000; --small: 3,000)
//   --keep-root DIR  the synthetic root kept in DIR between runs, where the
//                benchmark offers it (see SyntheticRoot)
// Everything else goes to Google Benchmark (--benchmark_filter=...).
struct Options {
  bool small = false;
  int records = 100000;
  std::string keepRoot;
  // The arguments left for Google Benchmark and QApplication.
  std::vector<char*> args;
  int argc = 0;
  char** argv() { return args.data(); }
};

inline Options parseOptions(int argc, char** argv) {
  static char briefly[] = "--benchmark_min_time=0.01";
  Options o;
  int records = -1;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--small") o.small = true;
    else if (a == "--records" && i + 1 < argc) records = std::atoi(argv[++i]);
    else if (a == "--keep-root" && i + 1 < argc) o.keepRoot = argv[++i];
    else o.args.push_back(argv[i]);
  }
  if (o.small) {
    o.records = kSmallRecords;
    o.args.push_back(briefly);
  }
  if (records >= 0) o.records = records;
  o.argc = int(o.args.size());
  o.args.push_back(nullptr);
  return o;
}

// Set when a message box came up during the run.
inline std::atomic<int> messagesShown{0};

// A message box or text box would wait for a user that a benchmark does
// not have: it is printed, answered as a closed box, and fails the run
// (see exitCode).
inline void failOnMessages() {
  platform::setMessageHandler([](const platform::Message& m) {
    ++messagesShown;
    std::fprintf(stderr, "benchmark failed: a message box came up: %s\n", qPrintable(m.text));
    std::fflush(stderr);
    if (m.buttons == platform::Buttons::Ok) return platform::Answer::Ok;
    return m.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
  });
  platform::setTextHandler([](const platform::Message& m, const QString&) -> std::optional<QString> {
    ++messagesShown;
    std::fprintf(stderr, "benchmark failed: a text box came up: %s\n", qPrintable(m.text));
    std::fflush(stderr);
    return std::nullopt;
  });
}

// The exit code of a benchmark: 1 when a message box came up or a goal's
// run went wrong (failed > 0), 0 otherwise.
inline int exitCode(int failed = 0) {
  if (messagesShown > 0) std::fprintf(stderr, "%d message box(es) came up: the run failed\n", int(messagesShown));
  return messagesShown > 0 || failed > 0 ? 1 : 0;
}

// Before the application object: widgets offscreen unless a display is
// asked for, and the page view's renderer without its sandbox when running
// as root (it refuses to start otherwise).
inline void prepareQt() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// What every benchmark's main does first: Qt prepared, message boxes
// failing the run, the command line read and Google Benchmark given the
// rest (call before the application object).
inline Options start(int argc, char** argv) {
  prepareQt();
  failOnMessages();
  Options o = parseOptions(argc, argv);
  benchmark::Initialize(&o.argc, o.argv());
  if (o.small)
    std::printf("small mode: %d records, each benchmark run briefly; it shows that the benchmark runs, the goals are "
                "for the full size\n",
                o.records);
  return o;
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  std::map<std::string, double> median;
  int errors = 0;  // benchmarks that stopped with an error
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) {
        ++errors;
        continue;
      }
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
