// A small HTML tokenizer after the HTML standard's tokenization, without a tree: it hands
// character data (references decoded), start tags and end tags to a sink. Comments, doctypes
// and attributes are consumed and dropped. Work is linear in the input and nothing recurses,
// so hostile markup cannot make it deep or slow.
#pragma once

#include <string>
#include <string_view>

namespace pellora::clipboard_history::html {

// How the content after a start tag is read, as the tree builder would tell the tokenizer.
enum class Content { data, rcdata, rawtext, script_data };

class Sink {
 public:
  virtual ~Sink() = default;
  // Character data in the content model that holds it; false stops the tokenizer.
  virtual bool characters(std::string_view text, Content where) = 0;
  // `name` is lower case; the answer is how the element's content is read.
  virtual Content start_tag(std::string_view name) = 0;
  virtual void end_tag(std::string_view name) = 0;
};

// Tokenizes UTF-8 `html` (line breaks normalised as the standard's input stream does).
void tokenize(std::string_view html, Sink& sink);

// Decodes the character reference after the "&" at `pos`, appending its text (or the "&"
// itself when none) to `out`; answers the position after what was consumed.
std::size_t char_ref(std::string_view in, std::size_t pos, std::string& out);

}  // namespace pellora::clipboard_history::html
