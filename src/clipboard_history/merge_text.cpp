/*
 * Reduces a history entry to plain text and turns plain text into HTML, the two conversions that
 * build() rests on when it merges. The text comes from the first source in a fixed order, and each
 * rich source is decoded before its words are extracted. Failures are passed up to the caller,
 * while an entry without any source gives an empty string.
 */
#include "clipboard_history/collect.h"
#include "clipboard_history/html_text.h"
#include "clipboard_history/merge.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/rich_text.h"

namespace pellora::clipboard_history::merge {

Result<std::string> text(const formats::Snapshot& snapshot) {
  auto plain = snapshot.text();
  // Returns at once for a failure as well as for non-empty text. Only a successful but empty text
  // goes on to the richer formats.
  if (!plain || !plain->empty())
    return plain;
  // The first format present decides: if RTF exists, its result stands, even when empty, and HTML
  // is not tried.
  if (const auto* rtf = snapshot.find(formats::kRtf))
    return native::rtf_text(rtf->bytes);
  if (const auto* html = snapshot.find(formats::kHtml)) {
    auto decoded = native::html(html->bytes);
    if (!decoded)
      return fail(decoded.error());
    return html_text::extract(*decoded);
  }
  if (const auto* payload = snapshot.find(formats::kHtmlFormat)) {
    auto fragment = collect::html_fragment(payload->bytes);
    if (!fragment)
      return fail(fragment.error());
    return html_text::extract(*fragment);
  }
  // Not a failure here; build() refuses blank text itself.
  return std::string();
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '\r' || c == '\n') {
      // Takes "\r\n" as one break, so "a\r\nb" becomes "a<br>b" and not two breaks.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pellora::clipboard_history::merge
