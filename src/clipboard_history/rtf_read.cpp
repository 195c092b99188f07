// The RTF reader: a token loop over control words, symbols, groups and text, with the group
// states on an explicit stack. Bytes escaped as \'hh are decoded in the code page of the
// current font's character set, else the document's.
#include <unicode/ucnv.h>

#include <memory>

#include "clipboard_history/rtf.h"
#include "clipboard_history/rtf_reader.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::rtf {

// Decodes bytes of one code page through ICU. It owns the ICU handle and closes it in the
// destructor, so copying is disabled to prevent a second close.
class Converter {
 public:
  explicit Converter(int codepage) {
    // Tries the names in turn: for 932 "windows-932", then "cp932", then "ibm-932". If none opens,
    // cnv_ stays null and decode() keeps only ASCII.
    for (const char* prefix : {"windows-", "cp", "ibm-"}) {
      UErrorCode status = U_ZERO_ERROR;
      std::string name = prefix + std::to_string(codepage);
      cnv_ = ucnv_open(name.c_str(), &status);
      if (U_SUCCESS(status))
        return;
      cnv_ = nullptr;
    }
  }
  ~Converter() { ucnv_close(cnv_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Decodes 8-bit text; bytes it cannot map become U+FFFD.
  void decode(std::string_view bytes, std::string& out) {
    if (!cnv_) {
      for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        text::append_utf8(out, b < 0x80 ? b : 0xFFFD);
      }
      return;
    }
    std::vector<UChar> units(2 * bytes.size() + 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(cnv_, units.data(), static_cast<int32_t>(units.size()),
                                   bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
      return;
    // The units are split into low and high byte by hand, so the result is little-endian on any
    // host.
    std::string le;
    for (int32_t i = 0; i < length; ++i) {
      le += static_cast<char>(units[i] & 0xFF);
      le += static_cast<char>(units[i] >> 8);
    }
    if (auto utf8 = text::from_utf16le(le))
      out += *utf8;
  }

 private:
  UConverter* cnv_ = nullptr;
};

namespace {

// Maps a font's character set number to a code page. Numbers not listed, 0 among them, take the
// fallback: 204 gives 1251, while 0 gives the document's own page.
int codepage_of_charset(int charset, int fallback) {
  switch (charset) {
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return fallback;
  }
}

}  // namespace

// Needs an open group, as it reads top().
int Reader::codepage() {
  int font = top().style.font;
  int charset = font >= 0 ? doc_.fonts[static_cast<std::size_t>(font)].charset : 0;
  // Inside the font table the name being read belongs to the entry under construction, so that
  // entry's character set counts and not the current font's.
  if (top().dest == Dest::fonts)
    charset = font_.charset;
  return codepage_of_charset(charset, ansicpg_);
}

// Decodes the collected bytes with the code page and style in force now. It must therefore run
// before a group, font or style changes and before later text is appended; otherwise the bytes
// would be decoded wrongly or land out of order.
void Reader::flush_bytes() {
  if (pending_.empty())
    return;
  int cp = codepage();
  Converter* converter = nullptr;
  // Converters are kept by code page for the whole read, so switching between fonts does not open
  // them again.
  for (auto& [page, c] : converters_) {
    if (page == cp)
      converter = c.get();
  }
  if (!converter) {
    converters_.emplace_back(cp, std::make_shared<Converter>(cp == 10000 ? 1252 : cp));
    converter = converters_.back().second.get();
  }
  std::string decoded;
  // The bytes go in as one piece because a character may take several: in code page 932, \'82\'a0
  // is a single kana and neither byte means the same alone.
  converter->decode(pending_, decoded);
  pending_.clear();
  append(decoded);
}

void Reader::append(std::string_view utf8) {
  if (top().dest == Dest::fonts)
    font_.name += utf8;
  if (top().dest != Dest::text || utf8.empty())
    return;
  // A new run starts only when the style differs from the last one's, so text cut up by groups or
  // control words without effect still forms one run.
  if (doc_.runs.empty() || !(doc_.runs.back().style == top().style)) {
    doc_.runs.push_back({std::string(), top().style});
  }
  doc_.runs.back().text += utf8;
}

void Reader::append_scalar(char32_t scalar) {
  std::string utf8;
  text::append_utf8(utf8, scalar);
  append(utf8);
}

// Handles one character inside the font or colour table, where ";" closes an entry.
void Reader::end_entry(char c) {
  if (top().dest == Dest::fonts && c == ';') {
    // The end of the name may still be pending, and its decoding depends on font_, so this comes
    // before the entry is stored and reset.
    flush_bytes();
    // fonts and font_ids grow together, so one index serves both.
    doc_.fonts.push_back(font_);
    doc_.font_ids.push_back(font_id_);
    font_ = Font{};
  } else if (top().dest == Dest::fonts) {
    pending_ += c;
  } else if (top().dest == Dest::colors && c == ';') {
    // If no colour was set before the ";", an empty optional is stored. It still takes up an
    // index, which keeps later colour numbers right.
    doc_.colors.push_back(color_);
    color_.reset();
  }
}

void Reader::text_byte(char c) {
  // Raw line breaks in RTF source are not text. They return before the skip count, so they do not
  // use up a fallback character.
  if (c == '\r' || c == '\n')
    return;
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (top().dest == Dest::fonts || top().dest == Dest::colors) {
    end_entry(c);
    return;
  }
  // High bytes wait for their neighbours, while an ASCII character first flushes what is waiting,
  // to keep the order.
  if (static_cast<unsigned char>(c) >= 0x80) {
    pending_ += c;
    return;
  }
  flush_bytes();
  append(std::string_view(&c, 1));
}

// Walks the input once. Groups live on stack_, so nesting costs no call depth. Input that ends
// with groups still open gives the text read so far.
Result<Document> Reader::run() {
  std::size_t i = 0;
  while (i < in_.size()) {
    char c = in_[i];
    if (c == '{' || c == '}') {
      flush_bytes();
      // Skipping of fallback characters does not reach across a brace.
      skip_ = 0;
      ++i;
      if (c == '{') {
        if (stack_.size() >= kMaxDepth)
          return fail("RTF 格式无效");
        // A group starts as a copy of its parent, so style and destination are inherited, and the
        // pop at "}" restores the parent's.
        stack_.push_back(stack_.empty() ? Group{} : top());
        continue;
      }
      if (stack_.empty())
        return fail("RTF 格式无效");
      stack_.pop_back();
      // Whatever follows the outermost closing brace is not read.
      if (stack_.empty())
        break;  // the end of the document
      continue;
    }
    if (stack_.empty())
      return fail("RTF 格式无效");
    if (c != '\\') {
      text_byte(c);
      ++i;
      continue;
    }
    ++i;
    if (i >= in_.size())
      break;
    char next = in_[i];
    bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
    if (!letter) {
      if (next == '\'') {
        int value = -1;
        if (i + 2 < in_.size() && text::hex_digit(in_[i + 1]) >= 0 &&
            text::hex_digit(in_[i + 2]) >= 0) {
          value = text::hex_digit(in_[i + 1]) * 16 + text::hex_digit(in_[i + 2]);
        }
        // A valid escape moves past the quote and both digits. A malformed one drops only the
        // quote, and what follows is read as ordinary text.
        i += value >= 0 ? 3 : 1;
        if (value < 0)
          continue;
        // An escaped byte counts as one fallback character, just like a plain one.
        if (skip_ > 0) {
          --skip_;
        } else if (top().dest == Dest::text || top().dest == Dest::fonts) {
          pending_ += static_cast<char>(value);
        }
        continue;
      }
      flush_bytes();
      ++i;
      control_symbol(next);
      continue;
    }
    std::size_t start = i;
    // Control words are cut at 32 letters and, below, parameters at 10 digits. Ten digits reach at
    // most 9,999,999,999, which fits in long long, so the sum cannot overflow before it is clamped
    // to int.
    while (i < in_.size() && i - start < 32 &&
           ((in_[i] >= 'a' && in_[i] <= 'z') || (in_[i] >= 'A' && in_[i] <= 'Z'))) {
      ++i;
    }
    std::string_view word = in_.substr(start, i - start);
    bool negative = i < in_.size() && in_[i] == '-';
    if (negative)
      ++i;
    long long param = 0;
    std::size_t digits = i;
    while (i < in_.size() && in_[i] >= '0' && in_[i] <= '9' && i - digits < 10) {
      param = param * 10 + (in_[i] - '0');
      ++i;
    }
    bool has_param = i > digits;
    // Only one space is taken: in "\b  x" the second space is text.
    if (i < in_.size() && in_[i] == ' ')
      ++i;  // the delimiter belongs to the word
    if (word == "bin" && has_param && !negative) {
      // Raw data may contain braces and backslashes, so it is jumped over unparsed. The length is
      // capped at the remaining input.
      i += std::min<std::size_t>(static_cast<std::size_t>(param), in_.size() - i);
      continue;  // binary data belongs to a picture or object, never to the text
    }
    if (word != "u")
      flush_bytes();
    long long value = negative ? -param : param;
    if (value > INT32_MAX)
      value = INT32_MAX;
    if (value < INT32_MIN)
      value = INT32_MIN;
    control_word(word, has_param, static_cast<int>(value));
  }
  flush_bytes();
  return std::move(doc_);
}

std::string Document::text() const {
  std::string out;
  for (const auto& run : runs)
    out += run.text;
  return out;
}

Result<Document> read(std::string_view in) {
  // The opening brace required here guarantees that the loop begins by opening a group.
  if (!in.starts_with("{\\rtf"))
    return fail("RTF 格式无效");
  Reader reader(in);
  return reader.run();
}

}  // namespace pellora::clipboard_history::rtf
