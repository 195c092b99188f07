/*
 * Extracts plain text from RTF and merges several entries into one RTF document, trusting neither
 * the input nor the written result without a comparison. Each entry's RTF must read as its known
 * plain text, and the merged document is read again and compared with the expected whole. A
 * mismatch refuses the merge, leaving the caller without a partly merged document.
 */
#include "clipboard_history/rich_text.h"
#include "base/utf8.h"

#include "clipboard_history/formats.h"
#include "clipboard_history/rtf.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::native {
namespace {

constexpr std::size_t kMaxTextUnits = 2'097'152;
constexpr std::string_view kNotMerged = "富文本无法完整合并，请分别选择或使用纯文本粘贴";

// Gives text without RTF the default style, so that it can be joined like the others.
rtf::Document plain_document(std::string_view text) {
  rtf::Document doc;
  doc.runs.push_back({std::string(text), rtf::Style{}});
  return doc;
}

}  // namespace

Result<std::string> rtf_text(std::string_view bytes) {
  auto doc = rtf::read(bytes);
  if (!doc)
    return fail("RTF 文字无效或过大");
  std::string out = doc->text();
  if (!utf8::valid(out) || text::utf16_length(out) > kMaxTextUnits ||
      out.size() > formats::kMaxTextBytes) {
    return fail("RTF 文字无效或过大");
  }
  return out;
}

Result<std::string> merge_rtf(const std::vector<RichEntry>& entries) {
  std::vector<rtf::Document> documents;
  std::string joined;
  for (const auto& entry : entries) {
    // Both sides are normalized before comparing, so a mere difference in line break style does
    // not refuse an entry.
    std::string expected = text::normalize_newlines(entry.text);
    rtf::Document doc;
    if (entry.rtf) {
      auto read = rtf::read(*entry.rtf);
      if (!read)
        return fail(std::string(kNotMerged));
      doc = std::move(*read);
    } else {
      doc = plain_document(expected);
    }
    std::string got = text::normalize_newlines(doc.text());
    // The attachment character is looked for even when both texts agree, because a picture may
    // appear as U+FFFC in each of them and would still be lost.
    if (got.empty() || got != expected || got.find(rtf::kAttachment) != std::string::npos) {
      return fail(std::string(kNotMerged));
    }
    // Builds the text that the merged document must read as, with one "\n" for the break that
    // write_joined puts between two documents.
    if (!documents.empty())
      joined += '\n';
    joined += got;
    documents.push_back(std::move(doc));
  }
  std::string merged = rtf::write_joined(documents);
  if (merged.size() > kMaxMergedRtf)
    return fail(std::string(kNotMerged));
  auto back = rtf::read(merged);
  if (!back || text::normalize_newlines(back->text()) != joined) {
    return fail(std::string(kNotMerged));
  }
  return merged;
}

}  // namespace pellora::clipboard_history::native
