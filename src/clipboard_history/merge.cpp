// Merging history entries. Entries are joined from the last given to the first; file lists
// join only with file lists, and rich text only when every part keeps its words.
#include "clipboard_history/merge.h"

#include <algorithm>

#include "clipboard_history/derived.h"
#include "clipboard_history/html_text.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/rich_text.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::merge {
namespace {

constexpr std::string_view kLossy = "所选内容无法完整合并，请分别选择或使用纯文本粘贴";

// Compares the word lists from text::words rather than the raw strings, so the two sides need not
// be equal byte for byte.
bool same_words(std::string_view a, std::string_view b) {
  return text::words(a) == text::words(b);
}

// True also for an entry without formats, as all_of holds on an empty range.
bool only_plain_text(const formats::Snapshot& entry) {
  return std::all_of(entry.formats.begin(), entry.formats.end(),
                     [](const auto& f) { return f.name == formats::kPlainText; });
}

// Joins entries that are all file lists. With `plain` the result is the decoded paths as text,
// otherwise one new file-list format. Paths keep the order of the entries, and a path that occurs
// twice stays twice.
Result<std::vector<formats::Format>> files(const std::vector<const formats::Snapshot*>& order,
                                           bool plain) {
  std::vector<std::string> all;
  for (const auto* entry : order) {
    auto paths = derived::file_paths(*entry);
    if (!paths)
      return fail(paths.error());
    // An empty list means this entry holds no files while another in the selection does. Going on
    // would drop its content silently, so the whole merge is refused.
    if (paths->empty())
      return fail("文件与其他内容无法合并，请分别选择");
    all.insert(all.end(), paths->begin(), paths->end());
  }
  // The limit is on the total, not on each entry: lists of 200 and 57 paths are fine alone but
  // make 257 together and are refused. It holds for plain text too.
  if (all.size() > native::kMaxFiles)
    return fail("合并最多支持 256 个文件");
  if (!plain) {
    auto format = native::files(all);
    if (!format)
      return fail(format.error());
    return std::vector{std::move(*format)};
  }
  std::string joined;
  for (const auto& path : all)
    joined += (joined.empty() ? "" : "\n") + path;
  auto format = native::plain(std::move(joined));
  if (!format)
    return fail(format.error());
  return std::vector{std::move(*format)};
}

// `order` and `texts` run in parallel: texts[k] is the plain text of order[k]. `joined_text` is
// those texts joined by line breaks, against which the finished HTML is checked.
Result<std::string> joined_html(const std::vector<const formats::Snapshot*>& order,
                                const std::vector<std::string>& texts,
                                std::string_view joined_text) {
  std::string joined;
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::string part;
    if (const auto* html = order[k]->find(formats::kHtml)) {
      auto decoded = native::html(html->bytes);
      if (!decoded)
        return fail(decoded.error());
      auto words = html_text::extract(*decoded);
      if (!words)
        return fail(words.error());
      // An entry's HTML may say more or less than its plain text. It is used only when both give
      // the same words, so that the two formats written side by side agree.
      if (!same_words(*words, texts[k]))
        return fail(std::string(kLossy));
      part = std::move(*decoded);
    } else {
      // An entry with text only is escaped, so that a "<" in it shows as a character and does not
      // open a tag.
      part = escaped(texts[k]);
    }
    if (k > 0)
      joined += "<br>";
    joined += part;
  }
  // Checking each part alone is not enough, since markup can reach across the seam: a part ending
  // in an unclosed comment would hide the one after it. The joined document is therefore read
  // again as a whole.
  auto words = html_text::extract(joined);
  if (!words)
    return fail(words.error());
  if (!same_words(*words, joined_text))
    return fail(std::string(kLossy));
  return joined;
}

// Picks one rich format that every entry can supply and returns it with the plain text behind it.
// RTF is tried first, and HTML only when some entry lacks RTF.
Result<std::vector<formats::Format>> rich(const std::vector<const formats::Snapshot*>& order,
                                          const std::vector<std::string>& texts,
                                          formats::Format plain_format) {
  bool all_rtf = true;
  bool all_html = true;
  for (const auto* entry : order) {
    for (const auto& f : entry->formats) {
      // One format outside these three refuses the merge, even when the entry also has text,
      // because that content would be lost.
      if (f.name != formats::kRtf && f.name != formats::kHtml && f.name != formats::kPlainText) {
        return fail(std::string(kLossy));
      }
    }
    // Text-only entries have no say in the choice, since they can be turned into either format.
    // With one entry holding RTF and HTML, one holding HTML and one holding text, all_rtf ends
    // false and all_html true, so HTML is built.
    if (only_plain_text(*entry))
      continue;
    all_rtf = all_rtf && entry->has(formats::kRtf);
    all_html = all_html && entry->has(formats::kHtml);
  }
  std::vector<formats::Format> out;
  if (all_rtf) {
    std::vector<native::RichEntry> items;
    for (std::size_t k = 0; k < order.size(); ++k) {
      native::RichEntry item{texts[k], std::nullopt};
      if (const auto* rtf = order[k]->find(formats::kRtf))
        item.rtf = rtf->bytes;
      items.push_back(std::move(item));
    }
    auto merged = native::merge_rtf(items);
    if (!merged)
      return fail(merged.error());
    out.push_back({std::string(formats::kRtf), std::move(*merged)});
  } else if (all_html) {
    // Reads plain_format.bytes, so it must run before plain_format is moved into `out` below.
    auto html = joined_html(order, texts, plain_format.bytes);
    if (!html)
      return fail(html.error());
    out.push_back({std::string(formats::kHtml), std::move(*html)});
  } else {
    return fail(std::string(kLossy));
  }
  out.push_back(std::move(plain_format));
  // The merged list has to meet the same canonical check as a stored entry before it is handed
  // out.
  formats::Snapshot check{out};
  PL_TRY(check.canonical());
  return out;
}

}  // namespace

Result<std::vector<formats::Format>> build(const std::vector<formats::Snapshot>& entries,
                                           bool plain) {
  if (entries.empty())
    return fail("请选择历史记录");
  // Every entry is checked before any joining starts, so one bad entry fails the call without a
  // partial result.
  for (const auto& entry : entries) {
    PL_TRY(entry.canonical());
    PL_TRY(derived::validate_files(entry));
  }
  // A single entry needs no merging and keeps all its formats, including those that rich() would
  // refuse.
  if (entries.size() == 1 && !plain)
    return entries.front().formats;
  // Holds pointers into `entries`, so it is valid only during this call. Entries given as A, B, C
  // are visited as C, B, A and their texts joined as "C\nB\nA".
  std::vector<const formats::Snapshot*> order;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    order.push_back(&*it);
  // A file list that cannot be read counts as files too. files() then reports its error, where the
  // text path would pass over it.
  bool any_files = std::any_of(order.begin(), order.end(), [](const auto* entry) {
    auto paths = derived::file_paths(*entry);
    return !paths || !paths->empty();
  });
  if (any_files)
    return files(order, plain);
  std::vector<std::string> texts;
  std::string joined;
  for (const auto* entry : order) {
    auto entry_text = text(*entry);
    if (!entry_text)
      return fail(entry_text.error());
    // An entry of nothing but blanks would vanish in the joined text, so it is refused instead.
    if (text::trim(*entry_text).empty())
      return fail("部分记录没有可用文字，无法完整合并");
    if (!texts.empty())
      joined += '\n';
    joined += *entry_text;
    texts.push_back(std::move(*entry_text));
  }
  // The size limit applies to the joined text, so entries that each fit can still be too long
  // together.
  auto plain_format = native::plain(std::move(joined));
  if (!plain_format)
    return fail(plain_format.error());
  bool simple = std::all_of(order.begin(), order.end(),
                            [](const auto* entry) { return only_plain_text(*entry); });
  if (plain || simple)
    return std::vector{std::move(*plain_format)};
  return rich(order, texts, std::move(*plain_format));
}

}  // namespace pellora::clipboard_history::merge
