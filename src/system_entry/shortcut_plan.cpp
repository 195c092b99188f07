#include "system_entry/shortcut_plan.h"

namespace pellora::system_entry {

std::array<std::string, 3> texts(const Bindings& bindings) {
  return {bindings.reveal, bindings.collect, bindings.clipboard};
}

Keys parsed_or_empty(const Bindings& bindings) {
  Keys out;
  auto all = texts(bindings);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto key = parse(all[i]))
      out[i] = std::move(*key);
  }
  return out;
}

Result<Keys> check_new(const Bindings& current, const Bindings& next) {
  Keys wanted;
  auto next_texts = texts(next);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    auto key = parse(next_texts[i]);
    if (!key)
      return fail(key.error());
    wanted[i] = std::move(*key);
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    for (std::size_t j = i + 1; j < wanted.size(); ++j) {
      if (wanted[i] && wanted[j] && *wanted[i] == *wanted[j])
        return fail("各组快捷键必须不同");
    }
  }
  Keys present = parsed_or_empty(current);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!wanted[i] || wanted[i] == present[i])
      continue;
    for (const auto& held : present) {
      if (held && *held == *wanted[i])
        return fail("这个快捷键已用于另一项操作，请先解绑");
    }
  }
  return wanted;
}

}  // namespace pellora::system_entry
