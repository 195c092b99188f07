// What the RTF reader makes of control words and symbols: text, character formatting,
// destinations kept, skipped or read as an attachment.
#include <algorithm>
#include <array>

#include "clipboard_history/rtf_reader.h"

namespace pellora::clipboard_history::rtf {
namespace {

// Destinations whose content is not text of the document.
constexpr std::string_view kSkipped[] = {"stylesheet",
                                         "info",
                                         "header",
                                         "footer",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "listtable",
                                         "listoverridetable",
                                         "revtbl",
                                         "rsidtbl",
                                         "generator",
                                         "xmlnstbl",
                                         "fldinst",
                                         "filetbl",
                                         "pgdsctbl",
                                         "falt",
                                         "footnote",
                                         "annotation",
                                         "author",
                                         "operator",
                                         "title",
                                         "subject",
                                         "keywords",
                                         "comment",
                                         "doccomm",
                                         "company",
                                         "template",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "nonshppict",
                                         "fonttbl_alt",
                                         "expandedcolortbl",
                                         "mmathPr",
                                         "pn"};
// Destinations that hold a picture or an embedded object.
constexpr std::string_view kAttachments[] = {"pict", "object", "shppict", "NeXTGraphic", "do"};

// One control word that stands for a single character of text.
struct Special {
  std::string_view word;
  char32_t scalar;
};
// Paragraph, line, section, page and row ends all become a line feed and a cell end becomes a tab,
// so a table reads as tab-separated lines.
constexpr std::array<Special, 20> kSpecials = {
    {{"par", '\n'},         {"line", '\n'},      {"sect", '\n'},      {"page", '\n'},
     {"row", '\n'},         {"cell", '\t'},      {"tab", '\t'},       {"emdash", 0x2014},
     {"endash", 0x2013},    {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
     {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C},
     {"rdblquote", 0x201D}, {"zwj", 0x200D},     {"zwnj", 0x200C},    {"ltrmark", 0x200E}}};

// The match is exact and case-sensitive, which is why headerl and headerr need rows of their own
// beside header. Taking the array by reference keeps its length, so one helper serves both lists.
template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

}  // namespace

// Maps a font id from the file to its position in the document's font list. Ids may have gaps:
// with ids 0, 4 and 7, id 4 gives 1 and id 5 gives -1, which write_joined treats as no font. For a
// repeated id the first position wins.
int Reader::font_index(int id) const {
  for (std::size_t k = 0; k < doc_.font_ids.size(); ++k) {
    if (doc_.font_ids[k] == id)
      return static_cast<int>(k);
  }
  return -1;
}

// Handles one UTF-16 unit. A scalar above 0xFFFF arrives as two calls, so a high surrogate waits
// in high_ until the next unit shows whether it has a partner; a half without one becomes U+FFFD.
void Reader::unicode(int param) {
  // The file writes units as signed 16-bit numbers: -10179 becomes 55357, which is 0xD83D.
  char32_t unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
  // The group's uc value says how many fallback characters follow for readers without Unicode;
  // control_word and control_symbol each count one off.
  skip_ = top().uc;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // Two high halves in a row: the first can no longer be completed, so it is replaced before the
    // new one is held.
    if (high_)
      append_scalar(0xFFFD);
    high_ = unit;
    return;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    // With 0xD83D held and 0xDE00 arriving, 0x10000 + (0x3D << 10) + 0x200 gives U+1F600.
    append_scalar(high_ ? 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
    high_ = 0;
    return;
  }
  if (high_)
    append_scalar(0xFFFD);
  high_ = 0;
  append_scalar(unit);
}

// Decides in a fixed order: Unicode escapes, fallback skipping, attachments, skipped destinations,
// then table entries or formatting. The order matters, because the same word can mean different
// things by destination. Formatting changes go to the innermost group's style.
void Reader::control_word(std::string_view word, bool has_param, int param) {
  // Tested before skip_, so an escape is read even while fallback characters are still owed, and
  // unicode then sets the count afresh.
  if (word == "u" && has_param) {
    flush_bytes();
    unicode(param);
    return;
  }
  if (skip_ > 0) {
    --skip_;  // a control word counts as one fallback character
    return;
  }
  Group& group = top();
  // Tested before ignorable_, because shppict usually comes behind the ignorable mark and would
  // otherwise vanish without leaving its placeholder.
  if (listed(kAttachments, word)) {
    append(kAttachment);
    group.dest = Dest::skip;
    ignorable_ = false;
    return;
  }
  // After the ignorable mark, a word that is not an attachment drops its group, even one handled
  // further down. The mark is used up here, so it affects one word only.
  if (ignorable_ || listed(kSkipped, word)) {
    ignorable_ = false;
    group.dest = Dest::skip;
    return;
  }
  // A toggle without a number turns on: b and b1 give bold, b0 ends it.
  bool on = !has_param || param != 0;
  Style& style = group.style;
  if (word == "fonttbl") {
    group.dest = Dest::fonts;
  } else if (word == "colortbl") {
    group.dest = Dest::colors;
  } else if (group.dest == Dest::fonts) {
    if (word == "f") {
      font_ = Font{};
      font_id_ = param;
    } else if (word == "fcharset") {
      font_.charset = param;
    }
  } else if (group.dest == Dest::colors) {
    // The entry comes into being with its first control word, so components that are not given
    // keep the defaults of Color.
    if (!color_)
      color_ = Color{};
    if (word == "red")
      color_->red = param;
    if (word == "green")
      color_->green = param;
    if (word == "blue")
      color_->blue = param;
  } else if (word == "ansicpg" && has_param) {
    ansicpg_ = param;
  } else if (word == "mac") {
    ansicpg_ = 10000;
  } else if (word == "uc" && has_param) {
    group.uc = std::clamp(param, 0, 16);
  } else if (word == "deff") {
    // Kept as an id, not an index, since this word normally precedes the font table; the lookup
    // waits until plain needs it.
    default_font_ = param;
  } else if (word == "plain") {
    style = Style{};
    style.font = font_index(default_font_);
  } else if (word == "f") {
    style.font = font_index(param);
  } else if (word == "fs" && has_param) {
    // Sizes are in half points, so 24 means 12 points; zero and negative sizes become 1.
    style.half_points = std::clamp(param, 1, 3276);
  } else if (word == "b") {
    style.bold = on;
  } else if (word == "i") {
    style.italic = on;
  } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw") {
    style.underline = on;
  } else if (word == "ulnone") {
    style.underline = false;
  } else if (word == "strike") {
    style.strike = on;
  } else if (word == "cf") {
    style.foreground = param;
  } else if (word == "cb" || word == "highlight") {
    style.background = param;
  } else if (word == "super") {
    style.script = 1;
  } else if (word == "sub") {
    style.script = -1;
  } else if (word == "nosupersub") {
    style.script = 0;
  } else {
    // Words that match nothing here are ignored, and their group's text is still kept.
    for (const auto& special : kSpecials) {
      if (special.word == word)
        append_scalar(special.scalar);
    }
  }
}

// Handles a backslash followed by one character that is not a letter. While fallback is being
// skipped, a symbol counts as one character whatever it is.
void Reader::control_symbol(char c) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  switch (c) {
    case '\\':
    case '{':
    case '}':
      // Escaped syntax characters are ordinary text, so they take the same path as plain bytes.
      text_byte(c);
      break;
    case '~':
      append_scalar(0xA0);
      break;
    case '_':
      append_scalar(0x2011);
      break;
    case '*':
      // Only remembered here; the next control word that is not skipped or a Unicode escape
      // decides what becomes of the group.
      ignorable_ = true;
      break;
    case '\n':
    // A backslash before a line break means the same as par.
    case '\r':
      append_scalar('\n');
      break;
    default:
      break;  // optional hyphens and index marks add nothing
  }
}

}  // namespace pellora::clipboard_history::rtf
