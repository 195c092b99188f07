// Reading the selection: TARGETS first, then only the targets listed there, each conversion
// under the read's one deadline and its value under the size caps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "native/pasteboard_state.h"

namespace pellora::native {

namespace {

// One read may take this long, however many targets and chunks it has.
constexpr auto kReadDeadline = std::chrono::seconds(3);
constexpr std::size_t kMaxValue = 32u << 20;
constexpr std::size_t kMaxTotal = 64u << 20;
constexpr std::string_view kHint = "x-kde-passwordManagerHint";
constexpr std::string_view kMarker = "com.pellora.clipboard.operation.v1";

const char* const kFailed = "剪贴板已变化或无法完整读取，请重新复制";

// A conversion's outcome: the bytes, refused by the owner (none), or failed (error).
using Converted = Result<std::optional<std::string>>;

struct Reader {
  Connection& x;
  Deadline until;
  xcb_atom_t clipboard;
  xcb_atom_t property;
  xcb_atom_t incr;
  std::size_t total = 0;

  // The property's whole value, deleted as it is read; fails above `cap` bytes.
  Result<std::pair<xcb_atom_t, std::string>> take(std::size_t cap) {
    auto cookie = xcb_get_property(x.c, 1, x.window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                   static_cast<std::uint32_t>(cap / 4 + 1));
    xcb_get_property_reply_t* reply = xcb_get_property_reply(x.c, cookie, nullptr);
    if (!reply)
      return fail(kFailed);
    std::pair<xcb_atom_t, std::string> value{reply->type, {}};
    const int length = xcb_get_property_value_length(reply);
    const bool over = reply->bytes_after > 0 || static_cast<std::size_t>(length) > cap;
    if (!over)
      value.second.assign(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    if (over)
      return fail(kFailed);
    return value;
  }

  // Chunks until the empty one; each NEW_VALUE of our property is one chunk.
  Result<std::string> incremental(std::size_t cap) {
    std::string out;
    for (;;) {
      xcb_generic_event_t* event = x.wait(until);
      if (!event)
        return fail(kFailed);
      const bool chunk =
          (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property &&
          reinterpret_cast<xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_NEW_VALUE;
      std::free(event);
      if (!chunk)
        continue;
      auto piece = take(cap - out.size());
      if (!piece)
        return fail(piece.error());
      if (piece->second.empty())
        return out;
      out += piece->second;
    }
  }

  Converted convert(xcb_atom_t target) {
    xcb_delete_property(x.c, x.window, property);
    xcb_convert_selection(x.c, x.window, clipboard, target, property, XCB_CURRENT_TIME);
    xcb_flush(x.c);
    for (;;) {
      xcb_generic_event_t* event = x.wait(until);
      if (!event)
        return fail(kFailed);
      if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
        std::free(event);
        continue;
      }
      auto notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
      std::free(event);
      // A late answer to an earlier read: another target, or the property of a read that gave
      // up on a stalled owner.
      if (notify.target != target ||
          (notify.property != XCB_ATOM_NONE && notify.property != property))
        continue;
      if (notify.property == XCB_ATOM_NONE)
        return std::optional<std::string>();
      break;
    }
    const std::size_t cap = std::min(kMaxValue, kMaxTotal - total);
    auto value = take(cap);
    if (!value)
      return fail(value.error());
    std::string bytes = std::move(value->second);
    if (value->first == incr) {
      xcb_flush(x.c);
      auto whole = incremental(cap);
      if (!whole)
        return fail(whole.error());
      bytes = std::move(*whole);
    }
    total += bytes.size();
    return std::optional<std::string>(std::move(bytes));
  }

  // The atoms that the owner lists; none when it lists nothing.
  Result<std::vector<xcb_atom_t>> targets() {
    auto listed = convert(x.atom("TARGETS"));
    if (!listed)
      return fail(listed.error());
    std::vector<xcb_atom_t> atoms;
    if (*listed) {
      atoms.resize((*listed)->size() / sizeof(xcb_atom_t));
      std::memcpy(atoms.data(), (*listed)->data(), atoms.size() * sizeof(xcb_atom_t));
    }
    total = 0;
    return atoms;
  }
};

bool contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
  return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Reads `target` when listed: nothing when unlisted or refused.
Converted listed(Reader& reader, const std::vector<xcb_atom_t>& atoms, std::string_view target) {
  xcb_atom_t atom = reader.x.atom(target);
  if (!contains(atoms, atom))
    return std::optional<std::string>();
  return reader.convert(atom);
}

Result<std::vector<Offer>> read_offer(Reader& reader, bool files_only) {
  auto atoms = reader.targets();
  if (!atoms)
    return fail(atoms.error());
  std::vector<Offer> offers;
  // The secret mark goes first: a marked copy is read no further.
  auto hint = listed(reader, *atoms, kHint);
  if (!hint)
    return fail(hint.error());
  if (*hint) {
    offers.push_back({std::string(kHint), std::move(**hint)});
    if (offers.back().bytes == "secret")
      return offers;
  }
  // A list of web links is no file list: like a reader of plain text elsewhere, we take it as
  // its addresses, one a line, unless the owner offers a text of its own.
  std::string links;
  for (std::string_view list : {"text/uri-list", "x-special/gnome-copied-files"}) {
    auto files = listed(reader, *atoms, list);
    if (!files)
      return fail(files.error());
    std::vector<std::string> urls =
        *files ? uri_list(**files, list != "text/uri-list") : std::vector<std::string>();
    if (urls.empty())
      continue;
    if (!file_urls(urls)) {
      for (const std::string& url : urls)
        links += (links.empty() ? "" : "\n") + url;
      break;
    }
    auto json = file_list_json(urls);
    if (!json)
      return fail(kFailed);
    offers.push_back({"public.file-url", std::move(*json)});
    break;
  }
  const bool has_file_list = !offers.empty() && offers.back().name == "public.file-url";
  if (!files_only && !has_file_list) {
    std::vector<std::string_view> taken;
    for (const TargetName& candidate : read_targets()) {
      const bool tiff_after_png =
          candidate.name == "public.tiff" &&
          std::find(taken.begin(), taken.end(), "public.png") != taken.end();
      if (tiff_after_png || std::find(taken.begin(), taken.end(), candidate.name) != taken.end())
        continue;
      auto value = listed(reader, *atoms, candidate.target);
      if (!value)
        return fail(value.error());
      if (!*value || (*value)->empty())
        continue;
      std::string bytes = std::move(**value);
      if (candidate.target == "STRING")
        bytes = latin1_utf8(bytes);
      offers.push_back({std::string(candidate.name), std::move(bytes)});
      taken.push_back(candidate.name);
    }
    const bool has_text =
        std::find(taken.begin(), taken.end(), "public.utf8-plain-text") != taken.end();
    if (!links.empty() && !has_text)
      offers.push_back({"public.utf8-plain-text", std::move(links)});
  }
  if (files_only && (offers.empty() || offers.back().name != "public.file-url"))
    offers.clear();
  auto marker = listed(reader, *atoms, kMarker);
  if (!marker)
    return fail(marker.error());
  if (*marker && !offers.empty())
    offers.push_back({std::string(kMarker), std::move(**marker)});
  return offers;
}

}  // namespace

Result<std::vector<Offer>> Pasteboard::read(std::uint32_t expected, bool files_only) {
  std::lock_guard guard(state_->fetch_lock);
  if (sequence() != expected)
    return fail(kFailed);
  Connection& x = *state_->fetch;
  auto owner_cookie = xcb_get_selection_owner(x.c, x.atom("CLIPBOARD"));
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(x.c, owner_cookie, nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  // No owner (it exited, or nobody copied yet) holds nothing.
  if (!owned)
    return std::vector<Offer>();
  const std::string property = "PELLORA_CLIPBOARD_" + std::to_string(state_->failed_reads);
  Reader reader{x, std::chrono::steady_clock::now() + kReadDeadline, x.atom("CLIPBOARD"),
                x.atom(property), x.atom("INCR")};
  auto offers = read_offer(reader, files_only);
  if (!offers) {
    ++state_->failed_reads;
    return fail(offers.error());
  }
  xcb_delete_property(x.c, x.window, reader.property);
  xcb_flush(x.c);
  if (sequence() != expected)
    return fail(kFailed);
  return offers;
}

}  // namespace pellora::native
