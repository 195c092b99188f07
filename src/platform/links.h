// Two guards between the web views and the user's browser. No web view navigates away from the
// embedded front end: the window factory installs `local_navigation` as every view's navigation
// filter. And a web page opens only in the default browser, only for a strictly checked
// absolute http or https address. Parsing goes through the web engine's URL parser, so it runs
// on the main thread; `open` blocks and runs on a worker.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/main_queue.h"
#include "base/result.h"

namespace pellora::platform::links {

// The scheme under which the shell serves the embedded front end, at host "localhost".
inline constexpr std::string_view kAssetScheme = "app";
// Longest address accepted as a web link, in bytes.
inline constexpr std::size_t kMaxWebLinkBytes = 8192;

// A parsed address: its WHATWG serialisation and the parts the rules look at.
struct Url {
  std::string href;
  std::string scheme;
  std::string username;
  std::optional<std::string> password;
  std::optional<std::string> host;  // none without an authority
  std::optional<std::string> port;  // none for the scheme's default
  std::string path;
};

// Parses `text` as the web engine does; none when it is no valid absolute URL. Main thread.
std::optional<Url> parse(std::string_view text);
// The parts of a WHATWG serialisation.
Url split(std::string_view href);

// The one test of a web link: at most 8,192 bytes, no white space, control character or
// backslash, an "http://" or "https://" start in any case, a host and no user information.
// Refusals: "仅支持有效的 http / https 网页链接". Main thread.
[[nodiscard]] Result<Url> web_link(std::string_view text);

// The embedded front end's origin: the asset scheme, host exactly "localhost", no port.
bool bundled_origin(const Url& url);
// Whether a web view may go to `url`: the front end's origin (with `development`, the
// development server at http://127.0.0.1:1420 instead), no user information, and the path
// "/" or "/index.html"; query and fragment are free.
bool local_navigation(const Url& url, bool development = false);
bool local_navigation(std::string_view address, bool development);

// Opens an accepted web link in the default browser. Blocking; on a worker. Failure:
// "无法打开默认浏览器，请检查系统默认应用".
[[nodiscard]] Status open(const Url& url);

// Command `open_web_link` {url}, for "main" and "settings": checks the address on the main
// thread, then opens it on the calling worker. Answers null or one failure text.
[[nodiscard]] Status open_web_link(MainQueue& main, std::string_view label, std::string_view url);

}  // namespace pellora::platform::links
