#include <cstdio>

#include "table.h"

namespace pellora::bench {

std::vector<Suite>& suites() {
  static std::vector<Suite> all;
  return all;
}

bool add_suite(Suite suite) {
  suites().push_back(std::move(suite));
  return true;
}

}  // namespace pellora::bench

int main() {
  using pellora::bench::Row;
  std::printf("%-44s %10s  %-36s %10s %7s %6s\n", "figure", "ms", "baseline", "ms", "ratio",
              "limit");
  int over = 0;
  for (const auto& suite : pellora::bench::suites()) {
    for (const Row& row : suite()) {
      const double ratio = row.baseline_ms > 0 ? row.ours_ms / row.baseline_ms : 0;
      std::printf("%-44s %10.3f  %-36s %10.3f %7.2f %6.2f%s\n", row.name.c_str(), row.ours_ms,
                  row.baseline.c_str(), row.baseline_ms, ratio, row.limit,
                  ratio > row.limit ? "  over" : "");
      over += ratio > row.limit;
    }
  }
  return over == 0 ? 0 : 1;
}
