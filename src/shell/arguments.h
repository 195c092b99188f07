// Reading a command's page arguments from its call, one key per parameter, in order. The first
// argument that cannot be read ends the call with the argument failure text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/json_record.h"
#include "base/result.h"

namespace pellora::shell {

// The argument record of one call: parsed once, or the reason it could not be.
class Arguments {
 public:
  Arguments(std::string_view command, std::string_view body, bool raw);

  // Reads the value under `key` as T. A std::optional reads absent and null as none.
  template <class T>
  Result<T> read(std::string_view key) const {
    if (raw_)
      return refuse(key, bytes_detail(key));
    if (!record_)
      return refuse(key, record_.error());
    const json::Value* item = record_->find(key);
    if (!item) {
      if constexpr (json::IsOptional<T>::value) {
        return T{};
      } else {
        return refuse(key, "command " + command_ + " missing required key " + std::string(key));
      }
    }
    T out{};
    if (auto status = json::read(*item, out); !status)
      return refuse(key, status.error());
    return out;
  }

 private:
  std::unexpected<std::string> refuse(std::string_view key, std::string_view detail) const;
  std::string bytes_detail(std::string_view key) const;

  std::string command_;
  bool raw_ = false;
  Result<json::Value> record_;
};

// "invalid args `key` for command `cmd`: detail"
std::string argument_failure(std::string_view key, std::string_view command,
                             std::string_view detail);

}  // namespace pellora::shell
