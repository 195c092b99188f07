/*
 * Checks the compiled-in start-up data and gathers it into one Context, stopping at the first of
 * version, updater settings and entry page that fails.
 */
#include "shell/context.h"

#include <charconv>

#include "shell/embedded.h"

namespace pellora::shell {

namespace {

Result<Version> parse_version(std::string_view text) {
  Version v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < 3; ++i) {
    auto [next, error] = std::from_chars(at, end, *parts[i]);
    // "1.2" fails because the text ends where the second dot belongs, and "1.2.3-beta" because
    // text remains after the third number. A number too large for int fails as well. Testing for
    // the end first keeps *next from being read there.
    if (error != std::errc() || (i < 2 ? next == end || *next != '.' : next != end)) {
      return fail("invalid version " + std::string(text));
    }
    at = next + 1;
  }
  return v;
}

}  // namespace

Result<Context> build_context(Assets assets, Permissions permissions) {
  auto version = parse_version(embedded::kVersion);
  if (!version)
    return fail(version.error());
  auto updater = json::parse(embedded::kUpdaterSettings);
  if (!updater)
    return fail("invalid updater settings: " + updater.error());
  // lookup decompresses the page, so an entry that is present but does not decode also fails here.
  if (!assets.lookup("/index.html"))
    return fail("the front end has no entry page");
  return Context{
      .product_name = std::string(embedded::kProductName),
      .version_text = std::string(embedded::kVersion),
      .version = *version,
      .identifier = std::string(embedded::kIdentifier),
      .policy = std::string(embedded::kPolicy),
      .development_policy = std::string(embedded::kDevelopmentPolicy),
      .development_url = std::string(embedded::kDevelopmentUrl),
      .updater = std::move(*updater),
      .window_icon = std::string(embedded::kWindowIcon),
      .assets = assets,
      .permissions = permissions,
  };
}

}  // namespace pellora::shell
