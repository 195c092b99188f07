// pellora-cli: one subcommand, one request to the running application, one JSON line out.
#include <csignal>

#include "cli/command_line.h"
#include "cli/run.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  auto parsed = pellora::cli::parse(argc, argv);
  if (!parsed.cli)
    return parsed.status;
  return pellora::cli::finish(*parsed.cli, pellora::cli::run_from_environment(*parsed.cli));
}
