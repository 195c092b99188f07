// Reading a required member of a tagged JSON object, with the record reader's error texts.
#pragma once

#include <string>
#include <string_view>

#include "base/json_record.h"

namespace pellora::island {

template <class T>
Status read_required(const json::Value& object, std::string_view key, T& out) {
  const json::Value* item = object.find(key);
  if (!item)
    return fail("missing field `" + std::string(key) + "`");
  if (auto read = json::read(*item, out); !read)
    return fail("field `" + std::string(key) + "`: " + read.error());
  return {};
}

}  // namespace pellora::island
