#include "lab/sample.h"

#include <thread>
#include <variant>

namespace pellora::lab {
namespace {

constexpr std::string_view kMainOnly = "Only the main window may mutate the sample";

Status check_main(const shell::Caller& caller) {
  if (caller.label != "main")
    return fail(std::string(kMainOnly));
  return {};
}

}  // namespace

std::uint64_t Sample::clock() const {
  using namespace std::chrono;
  const auto elapsed = steady_clock::now() - start_;
  const auto whole = duration_cast<seconds>(elapsed);
  const auto nanos = duration_cast<nanoseconds>(elapsed - whole);
  return static_cast<std::uint64_t>(whole.count()) * 1000 +
         static_cast<std::uint64_t>(nanos.count()) / 1000000;
}

Result<contract::Reply> dispatch(Sample& sample, const shell::Caller& caller,
                                 const contract::Action& action) {
  PL_TRY(check_main(caller));
  auto begun =
      sample.with([&](contract::Application& app) { return app.begin(action, sample.clock()); });
  if (!begun)
    return fail(std::move(begun).error());
  if (auto* reply = std::get_if<contract::Reply>(&*begun))
    return std::move(*reply);
  const auto job = std::get<contract::SaveJob>(std::move(*begun));
  const std::uint64_t now = sample.clock();
  if (job.deadline > now) {
    const std::uint64_t wait = job.deadline - now;
    std::this_thread::sleep_for(std::chrono::seconds(wait / 1000) +
                                std::chrono::milliseconds(wait % 1000));
  }
  return sample.with([&](contract::Application& app) { return app.complete(job, sample.clock()); });
}

Result<contract::Resumed> resume_sample(Sample& sample, const shell::Caller& caller) {
  PL_TRY(check_main(caller));
  return sample.with([](contract::Application& app) { return app.resume(); });
}

Status open_lab_window(LabWindows& windows, const shell::Caller& caller, const std::string& label) {
  PL_TRY(check_main(caller));
  if (label != "settings" && label != "preview")
    return fail("Unknown laboratory window");
  return windows.open(label, "appearance");
}

void register_commands(shell::Commands& commands, Sample& sample, LabWindows& windows) {
  using shell::Caller;
  using shell::Runs;
  commands.add("dispatch", Runs::async, {"action"},
               [&sample](const Caller& caller, contract::Action action) {
                 return dispatch(sample, caller, action);
               });
  commands.add("resume_sample", Runs::main, {},
               [&sample](const Caller& caller) { return resume_sample(sample, caller); });
  commands.add("open_lab_window", Runs::async, {"label"},
               [&windows](const Caller& caller, std::string label) {
                 return open_lab_window(windows, caller, label);
               });
}

}  // namespace pellora::lab
