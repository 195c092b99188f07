#include "system_entry/bindings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/json_record.h"
#include "base/unique_fd.h"

namespace pellora::system_entry {

namespace {

Status read_text(const json::Value* value, std::string& out) {
  if (value == nullptr || !value->is_string())
    return fail("invalid bindings");
  out = value->as_string();
  return {};
}

Status read_array(const json::Array& items, Bindings& out) {
  if (items.size() < 2 || items.size() > 3)
    return fail("invalid bindings");
  PL_TRY(read_text(&items[0], out.reveal));
  PL_TRY(read_text(&items[1], out.collect));
  out.clipboard = kDefaultClipboard;
  if (items.size() == 3)
    PL_TRY(read_text(&items[2], out.clipboard));
  return {};
}

std::string errno_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno) + " (os error " + std::to_string(errno) +
         ")";
}

}  // namespace

Status json_read(const json::Value& value, Bindings& out) {
  if (value.is_array())
    return read_array(value.as_array(), out);
  if (!value.is_object())
    return fail("invalid bindings");
  for (const auto& [key, item] : value.as_object()) {
    if (key != "reveal" && key != "collect" && key != "clipboard")
      return fail("unknown bindings key " + key);
  }
  PL_TRY(read_text(value.find("reveal"), out.reveal));
  PL_TRY(read_text(value.find("collect"), out.collect));
  out.clipboard = kDefaultClipboard;
  if (const json::Value* clipboard = value.find("clipboard"))
    PL_TRY(read_text(clipboard, out.clipboard));
  return {};
}

void json_write(std::string& out, const Bindings& bindings) {
  out += "{\"reveal\":";
  json::write_string(out, bindings.reveal);
  out += ",\"collect\":";
  json::write_string(out, bindings.collect);
  out += ",\"clipboard\":";
  json::write_string(out, bindings.clipboard);
  out += '}';
}

Loaded load_bindings(const std::filesystem::path& data_root, Bindings& out) {
  std::error_code error;
  auto path = data_root / kBindingsFile;
  if (!std::filesystem::exists(path, error) || error)
    return Loaded::absent;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof())
    return Loaded::unreadable;
  auto parsed = json::parse_as<Bindings>(text.str());
  if (!parsed)
    return Loaded::unreadable;
  out = std::move(*parsed);
  return Loaded::file;
}

Status write_bindings(const std::filesystem::path& data_root, const Bindings& bindings) {
  auto temporary = data_root / "system-bindings.tmp";
  std::string text = json::to_text(bindings);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd)
    return fail(errno_text("无法写入快捷键配置"));
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return fail(errno_text("无法写入快捷键配置"));
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fdatasync(fd.get()) != 0)
    return fail(errno_text("无法写入快捷键配置"));
  fd.reset();
  if (::rename(temporary.c_str(), (data_root / kBindingsFile).c_str()) != 0)
    return fail(errno_text("无法写入快捷键配置"));
  return {};
}

}  // namespace pellora::system_entry
