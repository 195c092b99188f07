// pellora-bench [suite...]: the whole table, or only the named suites' rows (launch, storage,
// clipboard, capture, island, image, companion). Exits with 1 when a figure is over its limit.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "table.h"

namespace pellora::bench {

// One registered suite. `rows` does the measuring when it is called, so a suite that is not chosen
// costs nothing.
struct Named {
  std::string name;
  Suite rows;
};

// Built on the first call, because suites register from static initialisers in other files, which
// may run before an object at namespace scope here would exist.
std::vector<Named>& suites() {
  static std::vector<Named> all;
  return all;
}

bool add_suite(std::string name, Suite suite) {
  suites().push_back({std::move(name), std::move(suite)});
  return true;
}

}  // namespace pellora::bench

int main(int argc, char** argv) {
  using pellora::bench::Row;
  const std::vector<std::string> chosen(argv + 1, argv + argc);
  // The names are checked before a suite runs, so a mistyped one ends the program with 2 before
  // time is spent measuring.
  for (const auto& name : chosen) {
    const auto& all = pellora::bench::suites();
    if (std::none_of(all.begin(), all.end(), [&](const auto& s) { return s.name == name; })) {
      std::fprintf(stderr, "pellora-bench: no suite named %s\n", name.c_str());
      return 2;
    }
  }
  std::printf("%-44s %10s  %-36s %10s %7s %6s\n", "figure", "ms", "baseline", "ms", "ratio",
              "limit");
  int over = 0;
  for (const auto& suite : pellora::bench::suites()) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), suite.name) == chosen.end())
      continue;
    for (const Row& row : suite.rows()) {
      // With 30 ms against a baseline of 20 ms the ratio is 1.5, which is over a limit of 1.3.
      const double ratio = row.baseline_ms > 0 ? row.ours_ms / row.baseline_ms : 0;
      std::printf("%-44s %10.3f  %-36s %10.3f %7.2f %6.2f%s\n", row.name.c_str(), row.ours_ms,
                  row.baseline.c_str(), row.baseline_ms, ratio, row.limit,
                  ratio > row.limit ? "  over" : "");
      // Shows each row as it is measured, even when the output is a pipe.
      std::fflush(stdout);
      over += ratio > row.limit;
    }
  }
  return over == 0 ? 0 : 1;
}
