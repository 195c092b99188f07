// Web addresses through the web engine's own URL parser, so that what we check is exactly what
// a web view would load. Needs no display. Main thread only, like every web-engine call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora::native {

// The WHATWG serialisation of `text` (scheme and host folded to lower case, default port and
// dot segments dropped, international hosts in their ASCII form), or none when `text` is no
// valid absolute URL. Non-ASCII bytes are percent-encoded before parsing.
std::optional<std::string> web_address(std::string_view text);

}  // namespace pellora::native
