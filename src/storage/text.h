// Unicode text helpers of the note store: lower-casing with the full mapping of ICU's root
// locale (not case folding), Unicode white space (U+0085 is space, U+FEFF is not), character
// counts in scalar values, and the substring test that the search statements use. Every
// function takes lengths, so text may hold U+0000. Pure and thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::storage::text {

// The full lower-case mapping, or none when `utf8` is not valid UTF-8.
std::optional<std::string> lower(std::string_view utf8);

// Whether `term` (already lower-cased) occurs in the lower-cased `haystack`: the same answer as
// instr(unicode_lower(haystack), term) > 0, without ICU for text whose only cased letters are
// ASCII. None when `haystack` is not valid UTF-8. `scratch` is reused between calls.
std::optional<bool> lower_contains(std::string_view haystack, std::string_view term,
                                   std::string& scratch);

// The query split at runs of Unicode white space, each piece lower-cased; order and repeats
// are kept. Invalid UTF-8 is not expected here (it arrived as JSON text).
std::vector<std::string> terms(std::string_view query);

bool is_white_space(char32_t c);
std::string_view trim(std::string_view utf8);

std::size_t char_count(std::string_view utf8);
// The first `n` scalar values of `utf8` (all of it when shorter).
std::string_view prefix(std::string_view utf8, std::size_t n);
// The scalar values from `start` on, at most `n` of them.
std::string_view slice(std::string_view utf8, std::size_t start, std::size_t n);

}  // namespace pellora::storage::text
