// Unicode helpers for clipboard text: UTF-8 checks and decoding, UTF-16 lengths, white space.
// Pure functions; text may hold U+0000 and is always passed with its length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::clipboard_history::text {

// Decodes one scalar at `pos` of well-formed UTF-8 and advances `pos`.
char32_t next_scalar(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t scalar);

// Number of UTF-16 code units of well-formed UTF-8 text.
std::size_t utf16_length(std::string_view text);
// Number of Unicode scalars of well-formed UTF-8 text.
std::size_t scalar_count(std::string_view text);

// UTF-16LE code units to UTF-8; nothing for an odd length or a lone surrogate.
std::optional<std::string> from_utf16le(std::string_view bytes);

// The value of an ASCII hexadecimal digit, or -1.
int hex_digit(char c);

bool is_white_space(char32_t scalar);
// `text` without Unicode white space at either end.
std::string_view trim(std::string_view text);
// The pieces between runs of Unicode white space.
std::vector<std::string_view> words(std::string_view text);

// "\r\n", then each remaining "\r", turned into "\n".
std::string normalize_newlines(std::string_view text);

}  // namespace pellora::clipboard_history::text
