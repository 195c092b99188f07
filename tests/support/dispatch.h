// Sends one call through a command table and waits for its answer, which an asynchronous
// command gives later from the pool.
#pragma once

#include <future>
#include <utility>

#include "shell/commands.h"

namespace pellora::testing {

inline shell::Answer dispatch(shell::Commands& commands, shell::Call call) {
  std::promise<shell::Answer> answer;
  auto done = answer.get_future();
  if (!commands.dispatch(std::move(call),
                         [&answer](shell::Answer a) { answer.set_value(std::move(a)); }))
    return shell::Answer::failure("not taken");
  return done.get();
}

}  // namespace pellora::testing
