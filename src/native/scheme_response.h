// Internal to native/: finishing a custom-scheme request with status, type, headers and bytes.
#pragma once

#include <webkit2/webkit2.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace pellora::native {

using Header = std::pair<const char*, std::string>;

// Takes the bytes; finishes the request exactly once. Main thread.
void finish_request(WebKitURISchemeRequest* request, int status, const char* type, std::string body,
                    std::initializer_list<Header> headers = {});

}  // namespace pellora::native
