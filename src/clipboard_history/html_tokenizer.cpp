/*
 * Splits HTML into text, start tags and end tags and feeds them to a Sink in document order. run
 * picks a helper by the characters after "<"; the helper returns the position after what it
 * consumed, or kEnd, which ends the loop. Text gathers in chars_ and is flushed before a tag is
 * reported, which keeps the order. The sink's answer to a start tag selects how the following
 * content is read, and raw_content and script_content find its end by comparing with name_, so
 * name_ must not change in between.
 */
#include "clipboard_history/html_tokenizer.h"

#include "clipboard_history/text.h"

namespace pellora::clipboard_history::html {
namespace {

constexpr std::size_t kEnd = std::string_view::npos;
// Character data is handed on in pieces of about this many bytes, so a stop comes early.
constexpr std::size_t kFlushBytes = 64 * 1024;

// Carriage return is absent because tokenize normalises line breaks before this runs.
bool is_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view in, Sink& sink) : in_(in), sink_(sink) {}
  void run();

 private:
  bool flush(Content where);
  std::size_t tag(std::size_t pos, bool end_tag);
  std::size_t attributes(std::size_t pos);
  std::size_t comment(std::size_t pos);
  std::size_t until_gt(std::size_t pos);
  std::size_t markup_declaration(std::size_t pos);
  std::size_t raw_content(std::size_t pos, Content content);
  std::size_t script_content(std::size_t pos);
  bool end_tag_at(std::size_t pos) const;

  std::string_view in_;
  Sink& sink_;
  std::string chars_;
  std::string name_;  // the current tag's name; after a start tag, the appropriate end tag
  bool stopped_ = false;
};

// Once the sink answers false it gets no more text: whatever is pending is discarded and the
// result stays false.
bool Tokenizer::flush(Content where) {
  if (!chars_.empty() && !stopped_)
    stopped_ = !sink_.characters(chars_, where);
  chars_.clear();
  return !stopped_;
}

void Tokenizer::run() {
  std::size_t i = 0;
  while (i < in_.size() && !stopped_) {
    char c = in_[i];
    if (c == '&') {
      i = char_ref(in_, i, chars_);
    } else if (c != '<') {
      chars_ += c;
      ++i;
    } else if (i + 1 < in_.size() && in_[i + 1] == '!') {
      i = markup_declaration(i + 2);
    } else if (i + 1 < in_.size() && in_[i + 1] == '?') {
      i = until_gt(i + 1);
    } else if (i + 1 < in_.size() && is_alpha(in_[i + 1])) {
      i = tag(i + 1, false);
    } else if (i + 2 < in_.size() && in_[i + 1] == '/' && is_alpha(in_[i + 2])) {
      i = tag(i + 2, true);
    } else if (i + 2 < in_.size() && in_[i + 1] == '/' && in_[i + 2] == '>') {
      // "</>" yields nothing, while the next branch skips "</3>" up to its ">".
      i += 3;
    } else if (i + 2 < in_.size() && in_[i + 1] == '/') {
      i = until_gt(i + 2);
    } else if (i + 2 == in_.size() && in_[i + 1] == '/') {
      chars_ += "</";
      i += 2;
    } else {
      // A "<" that opens nothing is text, as in "a < b".
      chars_ += '<';
      ++i;
    }
    // The result can be ignored, since the loop itself tests stopped_.
    if (chars_.size() >= kFlushBytes)
      flush(Content::data);
  }
  flush(Content::data);
}

std::size_t Tokenizer::tag(std::size_t pos, bool end_tag) {
  name_.clear();
  std::size_t i = pos;
  while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>') {
    if (in_[i] == '\0') {
      name_ += "\xEF\xBF\xBD";
    } else {
      name_ += lower(in_[i]);
    }
    ++i;
  }
  // Attributes are read before anything is reported: if the input ends inside them the tag is
  // dropped, but the text before it is still flushed at the end of run.
  i = attributes(i);
  if (i == kEnd || !flush(Content::data))
    return kEnd;  // a tag cut off by the end is dropped
  if (end_tag) {
    sink_.end_tag(name_);
    return i;
  }
  // Only start tags get here, so the end tag that raw_content or script_content reads through this
  // method cannot nest any further.
  Content content = sink_.start_tag(name_);
  if (content == Content::script_data)
    return script_content(i);
  if (content != Content::data)
    return raw_content(i, content);
  return i;
}

// From the first character after a tag's name to after its ">"; kEnd when the input ends.
std::size_t Tokenizer::attributes(std::size_t i) {
  // Attributes are dropped, but their quoting must be followed to find the right ">": in <a
  // title="x>y"> the first one is inside quotes and is passed over.
  enum { before_name, name, after_name, before_value, quoted, unquoted, after_quoted, solidus };
  int state = before_name;
  char quote = 0;
  for (; i < in_.size(); ++i) {
    char c = in_[i];
    switch (state) {
      case before_name:
      case after_name:
        if (c == '>')
          return i + 1;
        if (c == '/')
          state = solidus;
        else if (c == '=' && state == after_name)
          state = before_value;
        else if (!is_space(c))
          state = name;
        break;
      case name:
        if (c == '>')
          return i + 1;
        if (c == '/')
          state = solidus;
        else if (c == '=')
          state = before_value;
        else if (is_space(c))
          state = after_name;
        break;
      case before_value:
        if (c == '>')
          return i + 1;
        if (c == '"' || c == '\'') {
          quote = c;
          state = quoted;
        } else if (!is_space(c)) {
          state = unquoted;
        }
        break;
      case quoted:
        if (c == quote)
          state = after_quoted;
        break;
      case unquoted:
        if (c == '>')
          return i + 1;
        if (is_space(c))
          state = before_name;
        break;
      case after_quoted:
      case solidus:
        if (c == '>')
          return i + 1;
        if (c == '/')
          state = solidus;
        else if (is_space(c))
          state = before_name;
        else
          state = name;
        break;
    }
  }
  return kEnd;
}

std::size_t Tokenizer::until_gt(std::size_t pos) {
  std::size_t gt = in_.find('>', pos);
  return gt == kEnd ? kEnd : gt + 1;
}

// `pos` is after "<!".
std::size_t Tokenizer::markup_declaration(std::size_t pos) {
  // pos is at most in_.size(), because run has already seen "<!", so substr cannot throw.
  if (in_.substr(pos, 2) == "--")
    return comment(pos + 2);
  return until_gt(pos);  // doctypes and bogus comments end at the first ">"
}

// `pos` is after "<!--".
std::size_t Tokenizer::comment(std::size_t i) {
  // "<!-->" and "<!--->" are complete comments, yet the loop below counts dashes from zero and
  // would read past them.
  if (i < in_.size() && in_[i] == '>')
    return i + 1;
  if (in_.substr(i, 2) == "->")
    return i + 2;
  int dashes = 0;
  bool bang = false;
  for (; i < in_.size(); ++i) {
    char c = in_[i];
    if (c == '>' && dashes >= 2)
      return i + 1;
    if (c == '-') {
      // After "--!" a dash starts a new count, so "--!->" does not close the comment but "--!-->"
      // does.
      dashes = bang ? 1 : dashes + 1;
      bang = false;
    } else if (c == '!' && dashes >= 2) {
      bang = true;  // "--!>" closes a comment too
    } else if (c == '>' && bang) {
      return i + 1;
    } else {
      dashes = 0;
      bang = false;
    }
  }
  return kEnd;
}

bool Tokenizer::end_tag_at(std::size_t pos) const {
  // A character must follow the name: "</title" at the very end of the input is not an end tag,
  // nor is "</titles>".
  if (pos + name_.size() >= in_.size())
    return false;
  for (std::size_t k = 0; k < name_.size(); ++k) {
    if (lower(in_[pos + k]) != name_[k])
      return false;
  }
  char after = in_[pos + name_.size()];
  return is_space(after) || after == '/' || after == '>';
}

// RCDATA and RAWTEXT: everything up to the appropriate end tag is text.
std::size_t Tokenizer::raw_content(std::size_t pos, Content content) {
  std::size_t lt = pos;
  while ((lt = in_.find("</", lt)) != kEnd && !end_tag_at(lt + 2))
    lt += 2;
  std::string_view body = in_.substr(pos, lt == kEnd ? kEnd : lt - pos);
  if (content == Content::rcdata) {
    for (std::size_t i = 0; i < body.size();) {
      if (body[i] == '&') {
        // Given body rather than in_, so a reference cannot reach into the end tag.
        i = char_ref(body, i, chars_);
      } else {
        chars_ += body[i++];
      }
    }
  } else {
    chars_ += body;
  }
  // Flushed here under its own content, because tag would hand the text on as data.
  if (!flush(content) || lt == kEnd)
    return kEnd;
  return tag(lt + 2, true);
}

// Script data with its escaped ("<!--") and double-escaped ("<!--<script>") states, which
// decide whether a "</script>" inside the script ends it.
std::size_t Tokenizer::script_content(std::size_t pos) {
  // In "<!--<script>a</script>b</script>" the first end tag only leads from double_escaped back to
  // escaped; the second one ends the script.
  enum { plain, escaped, double_escaped } state = plain;
  int dashes = 0;
  std::size_t i = pos;
  std::size_t end_at = kEnd;
  auto alpha_run = [&](std::size_t from) {
    std::string run;
    // Seven letters are enough to tell "scripts" from "script", and the cap keeps each look-ahead
    // short.
    while (from + run.size() < in_.size() && is_alpha(in_[from + run.size()]) && run.size() < 7) {
      run += lower(in_[from + run.size()]);
    }
    std::size_t after = from + run.size();
    bool closes =
        after < in_.size() && (is_space(in_[after]) || in_[after] == '/' || in_[after] == '>');
    return run == "script" && closes;
  };
  while (i < in_.size() && end_at == kEnd) {
    char c = in_[i];
    bool lt_slash = c == '<' && i + 1 < in_.size() && in_[i + 1] == '/';
    if (lt_slash && state != double_escaped && end_tag_at(i + 2)) {
      end_at = i;
    } else if (c == '<' && state == plain && in_.substr(i, 4) == "<!--") {
      state = escaped;
      // The dashes of "<!--" count, so "<!-->" returns to plain at once.
      dashes = 2;
      i += 4;
    } else if (c == '<' && state == escaped && i + 1 < in_.size() && alpha_run(i + 1)) {
      state = double_escaped;
      dashes = 0;
      // Skips "<script" and the character after it; the end tag below has one more for its "/".
      i += 8;
    } else if (lt_slash && state == double_escaped && alpha_run(i + 2)) {
      state = escaped;
      dashes = 0;
      i += 9;
    } else {
      if (c == '>' && dashes >= 2 && state != plain)
        state = plain;
      dashes = c == '-' ? dashes + 1 : 0;
      ++i;
    }
  }
  std::size_t stop = end_at == kEnd ? in_.size() : end_at;
  // A script without an end tag still reaches the sink in full, and kEnd then ends the run.
  chars_ += in_.substr(pos, stop - pos);
  if (!flush(Content::script_data) || end_at == kEnd)
    return kEnd;
  return tag(end_at + 2, true);
}

}  // namespace

void tokenize(std::string_view html, Sink& sink) {
  // Must outlive the run, as the Tokenizer keeps only a view of it.
  std::string normalised = text::normalize_newlines(html);
  Tokenizer(normalised, sink).run();
}

}  // namespace pellora::clipboard_history::html
