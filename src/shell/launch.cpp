/*
 * Rebuilds the argument list from /proc and derives the launch mode and the island's gates from
 * it. Each gate asks normal_mode first, so the exact "--poc-" level matters only in lab mode.
 */
#include "shell/launch.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pellora::shell {

std::vector<std::string> process_arguments() {
  // The kernel ends each argument with a NUL, and an empty argument stays in the list as an empty
  // string. If the file cannot be opened the list is empty, which counts as normal mode.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos)
      end = all.size();
    args.emplace_back(all, start, end - start);
    start = end + 1;
  }
  if (!args.empty())
    args.erase(args.begin());
  return args;
}

bool has_argument(Args args, std::string_view argument) {
  return std::find(args.begin(), args.end(), argument) != args.end();
}

bool normal_mode(Args args) {
  // Has to come before the prefix test, because "--poc-06" itself begins with "--poc-".
  for (std::string_view forced : {"--poc-06", "--task-09", "--task-10"}) {
    if (has_argument(args, forced))
      return true;
  }
  return std::none_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--lab-shell" || (a.size() >= 6 && a.starts_with("--poc-"));
  });
}

bool normal_mode() {
  return normal_mode(process_arguments());
}

bool island_enabled(Args args) {
  if (normal_mode(args))
    return true;
  for (std::string_view level : {"--poc-01", "--poc-02", "--poc-03", "--poc-04", "--poc-05"}) {
    if (has_argument(args, level))
      return true;
  }
  return false;
}

// "--poc-01" is absent here: it shows the island without its motion.
bool island_motion_enabled(Args args) {
  if (normal_mode(args))
    return true;
  for (std::string_view level : {"--poc-02", "--poc-03", "--poc-04", "--poc-05"}) {
    if (has_argument(args, level))
      return true;
  }
  return false;
}

bool island_lifecycle_enabled(Args args) {
  return normal_mode(args) || has_argument(args, "--poc-05");
}

}  // namespace pellora::shell
