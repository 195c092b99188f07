/*
 * Extracts readable text from HTML by running the tokenizer into a sink that collects it.
 * TextSink's start_tag tells the tokenizer how to read an element, and characters then drops what
 * arrives outside the data mode. Once the length limit is hit a flag stops the run, and extract
 * answers an error instead of partial text.
 */
#include "clipboard_history/html_text.h"

#include <array>

#include "clipboard_history/html_tokenizer.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::html_text {
namespace {

constexpr std::array<std::string_view, 10> kBreaks = {"p",  "div", "br", "li", "tr",
                                                      "td", "th",  "h1", "h2", "h3"};

class TextSink : public html::Sink {
 public:
  bool characters(std::string_view chars, html::Content where) override {
    if (too_long_)
      return false;
    if (where != html::Content::data)
      return true;  // inside a dropped element
    // Counted in UTF-16 units although out_ holds UTF-8; a piece that would pass the limit is
    // dropped whole.
    std::size_t units = text::utf16_length(chars);
    if (units_ + units > kMaxUnits) {
      too_long_ = true;
      return false;
    }
    units_ += units;
    out_ += chars;
    return true;
  }
  html::Content start_tag(std::string_view name) override {
    if (name == "script")
      return html::Content::script_data;
    if (name == "style")
      return html::Content::rawtext;
    if (name == "title")
      return html::Content::rcdata;
    line_break(name);
    return html::Content::data;
  }
  void end_tag(std::string_view name) override { line_break(name); }

  bool too_long() const { return too_long_; }
  std::string take() && { return std::move(out_); }

 private:
  void line_break(std::string_view name) {
    bool block = false;
    for (auto b : kBreaks)
      block = block || b == name;
    // Avoids leading and doubled breaks: "<p>a</p><p>b</p>" collects "a", a break, "b" and a
    // break, and extract trims the last one.
    if (!block || out_.empty() || out_.back() == '\n')
      return;
    if (units_ + 1 > kMaxUnits) {
      // A tag callback cannot stop the tokenizer; the next call of characters does.
      too_long_ = true;
      return;
    }
    out_ += '\n';
    ++units_;
  }

  std::string out_;
  std::size_t units_ = 0;
  bool too_long_ = false;
};

}  // namespace

Result<std::string> extract(std::string_view html) {
  if (html.starts_with("\xEF\xBB\xBF"))
    html.remove_prefix(3);
  TextSink sink;
  html::tokenize(html, sink);
  if (sink.too_long())
    return fail("预览文字超过 2 MiB");
  std::string out = std::move(sink).take();
  return std::string(text::trim(out));
}

}  // namespace pellora::clipboard_history::html_text
