/*
 * Checks and takes apart addresses, both for web view navigation and for links handed to the
 * desktop's browser. native::web_address parses the text, and split cuts the string it returns
 * into a Url whose fields the rules compare. web_link tests the raw text before that parse and the
 * parsed parts after it. open_web_link runs web_link through call_on_main, then calls open on its
 * own thread.
 */
#include "platform/links.h"

#include <cstdint>
#include <exception>

#include "base/utf8.h"
#include "native/open_uri.h"
#include "native/web_address.h"

namespace pellora::platform::links {
namespace {

constexpr const char* kNotWebLink = "仅支持有效的 http / https 网页链接";

// Unicode white space, C0 and C1 controls, and the backslash.
bool forbidden(std::uint32_t c) {
  // The first range takes in the space along with C0; the second runs from DEL through C1 to the
  // no-break space.
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == '\\')
    return true;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Scalars of well-formed UTF-8.
template <class F>
bool all_scalars(std::string_view text, F ok) {
  // Reads text[i + k] without a bounds check, so the text must have passed utf8::valid first, as
  // the order of tests in web_link ensures.
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The shift leaves the lead byte's payload bits. For E3 80 80, n is 3 and the mask 0x0F, so c
    // starts at 3 and ends as 0x3000, the ideographic space.
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!ok(c))
      return false;
    i += n;
  }
  return true;
}

bool web_scheme(std::string_view text) {
  std::string head(text.substr(0, 8));
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return head.starts_with("http://") || head.starts_with("https://");
}

bool no_user(const Url& url) {
  return url.username.empty() && !url.password;
}

}  // namespace

Url split(std::string_view href) {
  Url url;
  url.href = href;
  auto colon = href.find(':');
  url.scheme = href.substr(0, colon);
  std::string_view rest = colon == href.npos ? std::string_view() : href.substr(colon + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto end = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    // The last '@' ends the user information: "u:p@h:81" gives username "u", password "p", host
    // "h" and port "81".
    if (auto at = authority.rfind('@'); at != authority.npos) {
      std::string_view info = authority.substr(0, at);
      authority.remove_prefix(at + 1);
      auto split_at = info.find(':');
      url.username = info.substr(0, split_at);
      if (split_at != info.npos)
        url.password = std::string(info.substr(split_at + 1));
    }
    auto port_at = authority.rfind(':');
    // Colons inside a bracketed IPv6 host are no port separator, so the port is looked for after
    // ']'. "[::1]:80" has it at index 5; "[::1]" has none.
    if (authority.starts_with('[')) {
      auto close = authority.find(']');
      port_at =
          close != authority.npos && close + 1 < authority.size() ? close + 1 : authority.npos;
    }
    url.host = std::string(authority.substr(0, port_at));
    if (port_at != authority.npos)
      url.port = std::string(authority.substr(port_at + 1));
  }
  url.path = rest.substr(0, rest.find_first_of("?#"));
  return url;
}

std::optional<Url> parse(std::string_view text) {
  auto href = native::web_address(text);
  if (!href)
    return std::nullopt;
  return split(*href);
}

Result<Url> web_link(std::string_view text) {
  if (text.size() > kMaxWebLinkBytes || !utf8::valid(text) ||
      !all_scalars(text, [](auto c) { return !forbidden(c); }))
    return fail(kNotWebLink);
  // A WHATWG parser repairs forms such as "https:host", so the raw text itself must spell the
  // scheme with both slashes.
  if (!web_scheme(text))
    return fail(kNotWebLink);
  auto url = parse(text);
  if (!url || !url->host || url->host->empty() || !no_user(*url))
    return fail(kNotWebLink);
  return std::move(*url);
}

bool bundled_origin(const Url& url) {
  return url.scheme == kAssetScheme && url.host == "localhost" && !url.port;
}

bool local_navigation(const Url& url, bool development) {
  bool origin = development ? url.scheme == "http" && url.host == "127.0.0.1" && url.port == "1420"
                            : bundled_origin(url);
  return origin && no_user(url) && (url.path == "/" || url.path == "/index.html");
}

bool local_navigation(std::string_view address, bool development) {
  auto url = parse(address);
  return url && local_navigation(*url, development);
}

Status open(const Url& url) {
  if (!native::open_uri(url.href))
    return fail("无法打开默认浏览器，请检查系统默认应用");
  return {};
}

Status open_web_link(MainQueue& main, std::string_view label, std::string_view url) {
  if (label != "main" && label != "settings")
    return fail("此窗口不能打开网页");
  std::string text(url);
  auto link = call_on_main(main, [&text] { return web_link(text); });
  if (!link)
    return fail(link.error());
  try {
    return open(*link);
  } catch (const std::exception&) {
    return fail("浏览器请求未完成");
  }
}

}  // namespace pellora::platform::links
