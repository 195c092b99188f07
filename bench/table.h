// The benchmark's one table. Each figure is measured beside its baseline in the same run, and
// the ratio is what counts: absolute times vary from machine to machine.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace pellora::bench {

struct Row {
  std::string name;
  double ours_ms = 0;
  std::string baseline;
  double baseline_ms = 0;
  double limit = 1;  // the ratio that must not be exceeded
};

// A group of rows, run in the order of registration; `name` lets a run choose it alone.
using Suite = std::function<std::vector<Row>()>;
bool add_suite(std::string name, Suite suite);

// The best of `rounds` runs of `work`, in milliseconds.
inline double best_ms(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best)
      best = took.count();
  }
  return best;
}

}  // namespace pellora::bench
