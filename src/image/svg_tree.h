// The XML tree of an SVG document as the subset check walks it: nodes in document order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::image::svg {

struct Attribute {
  std::string ns;  // empty when unprefixed
  std::string name;
  std::string value;
};

struct Node {
  enum class Kind : std::uint8_t { element, text, comment, instruction };
  Kind kind = Kind::element;
  std::string ns;
  std::string name;       // local name of an element
  std::size_t depth = 0;  // nodes up to the document root, both ends counted
  std::vector<Attribute> attributes;
};

// The nodes of `text`, refusing a DTD, undeclared prefixes, duplicate attributes, malformed XML
// and more than `max_nodes` nodes; the failure text is the parser's, for the caller to replace.
[[nodiscard]] Result<std::vector<Node>> parse_tree(std::string_view text, std::size_t max_nodes);

}  // namespace pellora::image::svg
