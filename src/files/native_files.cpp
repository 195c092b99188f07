/*
 * Turns the desktop's answers into path lists and hands path lists back to it. Drop tickets and
 * the open, reveal and drag actions go through call_on_main, so the pool thread blocks until the
 * main thread has answered, while copy calls its own function directly. drop_paths ends in decode,
 * which gives the raw answer its meaning.
 */
#include "files/native_files.h"

#include <future>

#include "base/json.h"
#include "base/utf8.h"

namespace pellora::files {
namespace {

constexpr const char* kIncomplete = "无法取得完整文件列表，请重新选择 1–64 个本地文件";
constexpr const char* kActionFailed = "文件操作已取消或不可用，请检查原文件和访问权限";

}  // namespace

// The text "[]" gives an empty list, not none, so the caller still has a list to refuse; one
// element that is not a string refuses the whole answer.
Result<std::optional<Paths>> decode(const std::optional<std::string>& data) {
  if (!data)
    return fail(kIncomplete);
  if (data->empty())
    return std::optional<Paths>{};
  auto parsed = json::parse(*data);
  if (!parsed || !parsed->is_array())
    return fail("文件路径无效");
  Paths paths;
  for (const json::Value& item : parsed->as_array()) {
    if (!item.is_string())
      return fail("文件路径无效");
    paths.push_back(item.as_string());
  }
  return std::optional<Paths>{std::move(paths)};
}

Result<std::optional<Paths>> drop_paths(NativeFiles& native, std::string_view ticket) {
  if (ticket.find('\0') != std::string_view::npos)
    return fail("无效的拖放请求");
  std::optional<std::string> data;
  try {
    data = call_on_main(*native.main, [&] { return native.take_drop(ticket); });
  } catch (const std::future_error&) {
    return fail("拖放已取消");
  }
  return decode(data);
}

Status action(NativeFiles& native, const Paths& paths, std::string_view action) {
  if (action == "copy") {
    for (const std::string& path : paths)
      if (!utf8::valid(path))
        return fail("无效文件路径");
    if (!native.copy)
      return fail("剪贴板操作已取消");
    return native.copy(paths);
  }
  json::Array list;
  for (const std::string& path : paths) {
    if (!utf8::valid(path))
      return fail("无效文件路径");
    list.emplace_back(path);
  }
  const std::string text = json::write(json::Value(std::move(list)));
  bool done = false;
  try {
    // Both flags false means open, so an action word other than copy, drag or reveal lands there
    // too.
    done = call_on_main(*native.main,
                        [&] { return native.files(text, action == "drag", action == "reveal"); });
  } catch (const std::future_error&) {
    done = false;
  }
  if (!done)
    return fail(kActionFailed);
  return {};
}

}  // namespace pellora::files
