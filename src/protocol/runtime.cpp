/*
 * Works out a profile's data folder, which is base/Pellora/production for example, with one more
 * level named by the run id for automation.
 */
#include "protocol/runtime.h"

#include <cstdlib>

#include "base/utf8.h"

namespace pellora::protocol::runtime {
namespace {

constexpr std::size_t kMaxRunIdBytes = 64;

// The id becomes a folder name, so refusing dots and slashes keeps it from leading out of the
// automation folder.
bool valid_run_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxRunIdBytes)
    return false;
  for (char c : id) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace

std::string_view profile_name(Profile profile) {
  switch (profile) {
    case Profile::development:
      return "development";
    case Profile::automation:
      return "automation";
    // Leaves the switch for the final return, which also answers for a value outside the enum.
    case Profile::production:
      break;
  }
  return "production";
}

Result<std::filesystem::path> data_root(const std::filesystem::path& base, Profile profile,
                                        const std::optional<std::string>& run_id) {
  auto root = base / "Pellora" / std::string(profile_name(profile));
  if (profile != Profile::automation)
    return root;
  if (!run_id)
    return fail("Automation requires PELLORA_TEST_RUN_ID");
  if (!valid_run_id(*run_id))
    return fail("Test run id must contain 1-64 ASCII letters, digits or hyphens");
  return root / *run_id;
}

std::optional<std::string> test_run_id() {
  const char* value = std::getenv("PELLORA_TEST_RUN_ID");
  // Text that is not valid UTF-8 counts as unset, so data_root then reports the variable as
  // required.
  if (value == nullptr || !utf8::valid(value))
    return std::nullopt;
  return std::string(value);
}

}  // namespace pellora::protocol::runtime
