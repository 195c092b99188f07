/*
 * Holds one command's arguments and words the errors about them. A JSON body is parsed once, on
 * construction, and its result is kept; a raw body is never parsed.
 */
#include "shell/arguments.h"

namespace pellora::shell {

Arguments::Arguments(std::string_view command, std::string_view body, bool raw)
    : command_(command), raw_(raw), record_(raw ? Result<json::Value>() : json::parse(body)) {}

std::unexpected<std::string> Arguments::refuse(std::string_view key,
                                               std::string_view detail) const {
  return fail(argument_failure(key, command_, detail));
}

// The detail for a command that wants named arguments but was called with raw bytes, which have no
// keys.
std::string Arguments::bytes_detail(std::string_view key) const {
  return "command " + command_ + " expected a value for key " + std::string(key) +
         " but the IPC call used a bytes payload";
}

// Key "id", command "search_resolve" and detail "missing" give: invalid args `id` for command
// `search_resolve`: missing.
std::string argument_failure(std::string_view key, std::string_view command,
                             std::string_view detail) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += detail;
  return text;
}

}  // namespace pellora::shell
