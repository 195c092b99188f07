/*
 * Checks an SVG text against fixed lists of elements and attributes, so that only static shapes
 * and gradients pass. The raw text is tested first for size, encoding and a DOCTYPE, then
 * parse_tree turns it into a flat list of nodes. One pass over that list gathers the gradient ids,
 * and a second tests the elements, their attributes and the values, which may refer only to those
 * ids. The text is never altered: it passes as it stands or is refused.
 */
#include "image/svg.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "image/svg_tree.h"

namespace pellora::image::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The array size must match the number of names. With too few, the rest would be empty strings,
// and `member` would then accept an empty name.
constexpr std::array<std::string_view, 15> kElements = {
    "svg",      "g",       "defs",           "path",           "rect", "circle", "ellipse", "line",
    "polyline", "polygon", "linearGradient", "radialGradient", "stop", "title",  "desc"};

// What isn't listed is refused, which covers style, class, href and event handlers without naming
// them. Names are compared exactly, so "viewbox" fails where "viewBox" passes.
constexpr std::array<std::string_view, 45> kAttributes = {"id",
                                                          "version",
                                                          "width",
                                                          "height",
                                                          "viewBox",
                                                          "preserveAspectRatio",
                                                          "x",
                                                          "y",
                                                          "x1",
                                                          "y1",
                                                          "x2",
                                                          "y2",
                                                          "cx",
                                                          "cy",
                                                          "r",
                                                          "rx",
                                                          "ry",
                                                          "fx",
                                                          "fy",
                                                          "fr",
                                                          "d",
                                                          "points",
                                                          "transform",
                                                          "fill",
                                                          "fill-rule",
                                                          "fill-opacity",
                                                          "stroke",
                                                          "stroke-width",
                                                          "stroke-linecap",
                                                          "stroke-linejoin",
                                                          "stroke-miterlimit",
                                                          "stroke-dasharray",
                                                          "stroke-dashoffset",
                                                          "stroke-opacity",
                                                          "opacity",
                                                          "gradientUnits",
                                                          "gradientTransform",
                                                          "spreadMethod",
                                                          "offset",
                                                          "stop-color",
                                                          "stop-opacity",
                                                          "color",
                                                          "display",
                                                          "visibility",
                                                          "shape-rendering"};

template <std::size_t N>
bool member(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t c = 0, min = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xe0) == 0xc0) {
      // n is the number of bytes still to come, c the bits gathered so far, and min the smallest
      // code point that needs this length. The bytes C0 AF give c = 0x2F, below 0x80, and are
      // refused as overlong.
      n = 1, c = b & 0x1f, min = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
      n = 2, c = b & 0x0f, min = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
      n = 3, c = b & 0x07, min = 0x10000;
    } else {
      // A continuation byte without a lead byte, or a byte from F8 up, can't start a sequence.
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size())
        return false;
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xc0) != 0x80)
        return false;
      c = (c << 6) | (t & 0x3f);
    }
    // Four bytes can encode more than Unicode has: F4 90 80 80 gives 0x110000, one past the end.
    if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
      return false;
    i += n + 1;
  }
  return true;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Points into the node, so the result is good only while the node list is unchanged. Null when the
// attribute is absent; one in a namespace doesn't count.
const std::string* attribute(const Node& node, std::string_view name) {
  for (const auto& a : node.attributes)
    if (a.ns.empty() && a.name == name)
      return &a.value;
  return nullptr;
}

Status check_value(const std::string& value, const std::unordered_set<std::string>& gradients) {
  // CSS escapes can spell a name in other letters, as "\75rl(" does for "url(". Refusing the
  // backslash altogether lets the search below rely on the plain spelling.
  if (value.find('@') != std::string::npos || value.find('\\') != std::string::npos)
    return fail("SVG 不接受 CSS 转义或外部资源");
  // The search ignores case but the next test doesn't, so "URL(#a)" is found here and then refused
  // instead of passing as a plain value.
  if (lower_ascii(value).find("url(") == std::string::npos)
    return {};
  if (value.size() < 6 || !value.starts_with("url(#") || !value.ends_with(")"))
    return fail("SVG 只接受本文件内的渐变引用");
  // Cuts off the 5 characters in front and the closing bracket: "url(#a)" has 7 characters and
  // leaves the single one after the hash.
  if (!gradients.contains(value.substr(5, value.size() - 6)))
    return fail("SVG 渐变引用无效");
  return {};
}

Status check_element(const Node& node, const std::unordered_set<std::string>& gradients) {
  // An element without a namespace is taken as SVG, while one from a foreign namespace fails even
  // if its name is listed.
  if (node.depth > kMaxDepth + 1 || !member(kElements, node.name) ||
      !(node.ns.empty() || node.ns == kSvgNamespace))
    return fail("SVG 仅支持静态形状与渐变；不接受文本、嵌入图、脚本、动画或滤镜");
  for (const auto& a : node.attributes) {
    // An attribute in any namespace fails, even when its plain name is on the list.
    if (!a.ns.empty() || !member(kAttributes, a.name) || a.value.size() > kMaxValue)
      return fail("SVG 含不支持的属性；请将样式转为形状属性并移除外部资源");
    PL_TRY(check_value(a.value, gradients));
  }
  return {};
}

}  // namespace

Status check(std::string_view text) {
  // Tested before anything else, so that the scans and the parse below work on a bounded text.
  if (text.size() > kMaxText)
    return fail("SVG 须在 128 KiB 以内");
  if (!valid_utf8(text))
    return fail("仅支持 UTF-8 静态 SVG");
  // XML knows this keyword in capitals only, so an exact search is enough. It also matches inside
  // a comment, which is then refused as well.
  if (text.find("<!DOCTYPE") != std::string_view::npos)
    return fail("SVG 不接受 DTD");
  auto nodes = parse_tree(text, kMaxNodes);
  if (!nodes)
    return fail("SVG 无效或结构过于复杂");
  // The first element in the list is taken as the root, which relies on the nodes being in
  // document order.
  const auto root = std::find_if(nodes->begin(), nodes->end(),
                                 [](const Node& n) { return n.kind == Node::Kind::element; });
  if (root == nodes->end() || root->name != "svg")
    return fail("无法识别图标格式");
  // References may point forwards, so the gradients are gathered first.
  std::unordered_set<std::string> gradients;
  for (const auto& node : *nodes) {
    // The namespace isn't looked at here: a gradient from a foreign one is gathered too, but
    // check_element refuses the document for it in the second pass.
    if (node.kind != Node::Kind::element ||
        (node.name != "linearGradient" && node.name != "radialGradient"))
      continue;
    if (const auto* id = attribute(node, "id"))
      gradients.insert(*id);
  }
  for (const auto& node : *nodes) {
    // Refused wherever it stands, also ahead of the root element, where a stylesheet instruction
    // would be.
    if (node.kind == Node::Kind::instruction)
      return fail("SVG 不接受处理指令");
    if (node.kind == Node::Kind::element)
      PL_TRY(check_element(node, gradients));
  }
  return {};
}

}  // namespace pellora::image::svg
