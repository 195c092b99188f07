// The job's property list and the autostart entry's text.
#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "platform/login_item.h"

namespace pellora::platform::autostart {

namespace {

// plist_free releases a whole tree, so a Node may hold a root only; nodes added to a dictionary or
// array belong to it and go with it.
struct Free {
  void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, Free>;

// The caller owns the returned array until it is put into a parent, as encode_job does at once.
plist_t string_array(const std::vector<std::string>& items) {
  plist_t array = plist_new_array();
  for (const auto& item : items)
    plist_array_append_item(array, plist_new_string(item.c_str()));
  return array;
}

std::optional<std::string> read_string(plist_t node) {
  if (plist_get_node_type(node) != PLIST_STRING)
    return std::nullopt;
  // The library hands out an allocated copy, which must be freed here once it is in `out`.
  char* text = nullptr;
  plist_get_string_val(node, &text);
  if (text == nullptr)
    return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

// One item that is no string rejects the whole array. An empty array gives an empty list, which
// stays distinct from none.
std::optional<std::vector<std::string>> read_strings(plist_t node) {
  if (plist_get_node_type(node) != PLIST_ARRAY)
    return std::nullopt;
  std::vector<std::string> out;
  for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
    auto item = read_string(plist_array_get_item(node, i));
    if (!item)
      return std::nullopt;
    out.push_back(std::move(*item));
  }
  return out;
}

// One key of the job into `job`; false for a foreign key or a value of another type.
bool read_key(std::string_view key, plist_t value, Job& job, int& required) {
  if (key == "Label") {
    auto label = read_string(value);
    job.label = label.value_or("");
    // The increment yields at least 1, so this both counts the key and answers true. Label,
    // ProgramArguments and RunAtLoad make up the 3 that decode_job demands;
    // AssociatedBundleIdentifiers isn't counted and may be absent.
    return label && ++required;
  }
  if (key == "AssociatedBundleIdentifiers") {
    auto ids = read_strings(value);
    job.associated = ids.value_or(std::vector<std::string>{});
    return ids.has_value();
  }
  if (key == "ProgramArguments") {
    auto args = read_strings(value);
    job.program_arguments = args.value_or(std::vector<std::string>{});
    return args && ++required;
  }
  if (key == "RunAtLoad") {
    if (plist_get_node_type(value) != PLIST_BOOLEAN)
      return false;
    uint8_t flag = 0;
    plist_get_bool_val(value, &flag);
    job.run_at_load = flag != 0;
    return ++required;
  }
  return false;
}

// The key elements of the XML form. A key inside a comment counts too, which only ever reads a
// job as off.
std::size_t xml_key_tags(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("<key"); at != std::string_view::npos;
       at = text.find("<key", at + 4)) {
    // The next character must end the tag name: "<key>" and "<key/>" count, "<keys>" doesn't. A
    // closing "</key>" is never found, as its slash comes before the name.
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r')
      ++count;
  }
  return count;
}

bool needs_quotes(std::string_view argument) {
  // Without quotes an empty argument would vanish from the Exec line.
  if (argument.empty())
    return true;
  for (char c : argument) {
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace

Result<std::string> encode_job(const Job& job) {
  Node root(plist_new_dict());
  plist_dict_set_item(root.get(), "Label", plist_new_string(job.label.c_str()));
  plist_dict_set_item(root.get(), "AssociatedBundleIdentifiers", string_array(job.associated));
  plist_dict_set_item(root.get(), "ProgramArguments", string_array(job.program_arguments));
  plist_dict_set_item(root.get(), "RunAtLoad", plist_new_bool(job.run_at_load ? 1 : 0));
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root.get(), &bytes, &length);
  if (bytes == nullptr)
    return fail("无法编码开机启动项");
  // The binary form may contain NUL bytes, so the string is built from the length, not up to a
  // terminator.
  std::string out(bytes, length);
  plist_to_bin_free(bytes);
  return out;
}

std::optional<Job> decode_job(std::string_view bytes) {
  plist_t parsed = nullptr;
  // The length is narrowed to 32 bits, so callers must bound the input; query passes at most
  // kMaxJobBytes.
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
  Node root(parsed);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
    return std::nullopt;
  Job job;
  int required = 0;
  // The binary reader keeps every entry of a repeated key: any key may appear once.
  std::set<std::string> seen;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root.get(), &it);
  bool ok = true;
  while (ok) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root.get(), it, &key, &value);
    // A null value marks the end of the dictionary; free accepts a null key, so no test is needed.
    if (value == nullptr) {
      std::free(key);
      break;
    }
    // The insert runs first, so a repeated key stops the loop before read_key could overwrite the
    // earlier value. `seen` holds its own copy of the text, which lets the key be freed right
    // after.
    ok = seen.insert(key).second && read_key(key, value, job, required);
    std::free(key);
  }
  // Reached on a rejected key as well as at the end, so the iterator is released either way.
  std::free(it);
  if (!ok || required != 3)
    return std::nullopt;
  // The XML reader keeps only the last of repeated keys: every key element must be an entry.
  if (!bytes.starts_with("bplist") && xml_key_tags(bytes) != plist_dict_get_size(root.get()))
    return std::nullopt;
  return job;
}

std::string exec_argument(std::string_view argument) {
  // Escapes in two layers, quoting first and the file's string escapes second. a$b is quoted as
  // "a\$b", and the second pass doubles the backslash, giving "a\\$b". A single backslash thus
  // ends up as four. 50% needs no quotes and becomes 50%%.
  std::string quoted;
  if (!needs_quotes(argument)) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\')
        quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  // Field codes start with "%"; then the string escapes of every value apply on top.
  std::string out;
  for (char c : quoted) {
    switch (c) {
      case '%':
        out += "%%";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string desktop_entry(const std::vector<std::string>& arguments) {
  std::string exec;
  for (const auto& argument : arguments) {
    // Even an empty argument adds two quote characters, so `exec` is non-empty after the first one
    // and each later argument gets exactly one space before it.
    if (!exec.empty())
      exec += ' ';
    exec += exec_argument(argument);
  }
  // query compares this text with the file on disk, so any change to it, even in spacing or key
  // order, makes existing entries read as off until they are written again.
  return "[Desktop Entry]\nType=Application\nName=Pellora\nExec=" + exec +
         "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace pellora::platform::autostart
