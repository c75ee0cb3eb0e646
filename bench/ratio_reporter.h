#pragma once
// Console output of Google Benchmark plus the ratios the benchmarks exist for: each run's CPU
// time is kept (the median when run with repetitions, as the machine may be busy), and
// PrintRatio prints "label = a / b" for a pair once both ran.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      times_[name.substr(0, name.find('_'))] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const std::string& label, const std::string& a, const std::string& b) const {
    const auto x = times_.find(a);
    const auto y = times_.find(b);
    if (x != times_.end() && y != times_.end() && y->second > 0)
      std::printf("%s = %.2f\n", label.c_str(), x->second / y->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace orv::bench
