// Writing runs back as RTF: one font table and one colour table for all the documents joined,
// every run in its own group, and all text outside ASCII as \u escapes.
#include <map>
#include <string>

#include "clipboard_history/rtf.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::rtf {
namespace {

// Writes UTF-8 text so that it cannot be taken for RTF syntax. A line feed becomes par and a tab
// becomes tab; the line break or space after each word ends it and is not text. Control characters
// below 0x20 other than these two go out as Unicode escapes.
void escaped_text(std::string& out, std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t s = text::next_scalar(utf8, pos);
    if (s == '\\' || s == '{' || s == '}') {
      out += '\\';
      out += static_cast<char>(s);
    } else if (s == '\n') {
      out += "\\par\n";
    } else if (s == '\t') {
      out += "\\tab ";
    } else if (s >= 0x20 && s < 0x80) {
      out += static_cast<char>(s);
    } else {
      // Writes one UTF-16 unit as the signed 16-bit number RTF expects, so 0xD83D goes out as
      // -10179. No fallback character follows, which is correct only because the header sets uc0.
      auto unit = [&](char32_t u) {
        out +=
            "\\u" + std::to_string(u < 0x8000 ? static_cast<int>(u) : static_cast<int>(u) - 65536);
        out += ' ';
      };
      // Scalars above 0xFFFF need a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
      // 0xDE00, which Reader::unicode joins again.
      if (s >= 0x10000) {
        unit(0xD800 + ((s - 0x10000) >> 10));
        unit(0xDC00 + ((s - 0x10000) & 0x3FF));
      } else {
        unit(s);
      }
    }
  }
}

}  // namespace

// Builds the body first, because the font and colour tables that must precede it are known only
// once every run has been numbered. An empty list still gives a complete document with no text.
std::string write_joined(const std::vector<Document>& documents) {
  // Font 0 stands for "no font given"; the documents' fonts follow, each once.
  std::vector<Font> fonts = {Font{"Helvetica", 0}};
  std::vector<Color> colors;
  // Translates a document's own font index into the joined table. A negative or too large index
  // gives 0.
  auto font_number = [&](const Document& doc, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc.fonts.size())
      return 0;
    const Font& font = doc.fonts[static_cast<std::size_t>(index)];
    // Starts at 1 so that entry 0 keeps its meaning even if a document uses an equal font.
    for (std::size_t k = 1; k < fonts.size(); ++k) {
      if (fonts[k] == font)
        return static_cast<int>(k);
    }
    fonts.push_back(font);
    return static_cast<int>(fonts.size() - 1);
  };
  // Gives the number in the joined colour table, or 0 for no colour, in which case the run gets no
  // colour word. Numbers start at 1 because the table opens with an empty entry: the first colour
  // stored returns 1.
  auto color_number = [&](const Document& doc, int index) {
    if (index <= 0 || static_cast<std::size_t>(index) >= doc.colors.size())
      return 0;
    const auto& color = doc.colors[static_cast<std::size_t>(index)];
    if (!color)
      return 0;
    for (std::size_t k = 0; k < colors.size(); ++k) {
      if (colors[k] == *color)
        return static_cast<int>(k + 1);
    }
    colors.push_back(*color);
    return static_cast<int>(colors.size());
  };
  std::string body;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    if (d > 0)
      body += "\\par\n";
    const Document& doc = documents[d];
    for (const auto& run : doc.runs) {
      const Style& s = run.style;
      // The group confines the formatting to this run, and plain clears what would otherwise be
      // inherited.
      body += "{\\plain\\f" + std::to_string(font_number(doc, s.font));
      body += "\\fs" + std::to_string(s.half_points);
      if (s.bold)
        body += "\\b";
      if (s.italic)
        body += "\\i";
      if (s.underline)
        body += "\\ul";
      if (s.strike)
        body += "\\strike";
      if (int fg = color_number(doc, s.foreground))
        body += "\\cf" + std::to_string(fg);
      if (int bg = color_number(doc, s.background))
        body += "\\cb" + std::to_string(bg);
      if (s.script > 0)
        body += "\\super";
      if (s.script < 0)
        body += "\\sub";
      // Ends the last control word. Without it, a run starting with 5 after fs24 would read as
      // fs245.
      body += ' ';
      escaped_text(body, run.text);
      body += '}';
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl";
  for (std::size_t k = 0; k < fonts.size(); ++k) {
    out += "{\\f" + std::to_string(k) + "\\fnil\\fcharset" + std::to_string(fonts[k].charset) + ' ';
    escaped_text(out, fonts[k].name);
    out += ";}";
  }
  // The lone semicolon is the empty entry 0 that color_number counts on.
  out += "}{\\colortbl;";
  for (const auto& c : colors) {
    out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
           std::to_string(c.blue) + ';';
  }
  out += "}\n";
  out += body;
  out += "}";
  return out;
}

}  // namespace pellora::clipboard_history::rtf
