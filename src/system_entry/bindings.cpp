/*
 * Converts the shortcut bindings to and from JSON and moves them between memory and the data root.
 * json_read and json_write handle the form, load_bindings and write_bindings the file. Loading
 * sorts every failure into absent or unreadable and assigns the caller's bindings only after the
 * whole text has parsed.
 */
#include "system_entry/bindings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/json_record.h"
#include "platform/managed_dir.h"

namespace pellora::system_entry {

namespace {

using platform::fs::managed::ManagedDir;

// A null `value` stands for a missing key, so the result of find can be passed straight in.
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
  // Set before the optional third item is read, so a two-item array yields the default and not
  // whatever `out` held.
  out.clipboard = kDefaultClipboard;
  if (items.size() == 3)
    PL_TRY(read_text(&items[2], out.clipboard));
  return {};
}

// A bindings file is a few hundred bytes; anything much larger is not one.
constexpr std::uint64_t kMaxBindingsBytes = 65'536;

}  // namespace

// A failure can leave `out` partly filled: with a valid "reveal" and no "collect", reveal has
// already been replaced.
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
  auto root = ManagedDir::open(data_root, "", false);
  // A missing data root means nothing was saved yet; any other error, such as denied access,
  // counts as unreadable.
  if (!root)
    return root.error().code == ENOENT ? Loaded::absent : Loaded::unreadable;
  auto text = root->read_regular(kBindingsFile, kMaxBindingsBytes, false);
  if (!text)
    return Loaded::unreadable;
  if (!*text) {
    // Nothing acceptable: absent only when no entry of the name is there at all.
    struct stat st{};
    // Without AT_SYMLINK_NOFOLLOW a dangling link would give ENOENT and pass for absent; with it
    // the link itself is found and the result is unreadable.
    const bool none =
        ::fstatat(root->fd(), kBindingsFile, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    return none ? Loaded::absent : Loaded::unreadable;
  }
  auto parsed = json::parse_as<Bindings>(**text);
  if (!parsed)
    return Loaded::unreadable;
  out = std::move(*parsed);
  return Loaded::file;
}

Status write_bindings(const std::filesystem::path& data_root, const Bindings& bindings) {
  auto root = ManagedDir::open(data_root, "", false);
  if (!root)
    return fail("无法写入快捷键配置: " + root.error().message());
  if (auto written = root->write(kBindingsFile, json::to_text(bindings)); !written)
    return fail("无法写入快捷键配置: " + written.error().message());
  return {};
}

}  // namespace pellora::system_entry
