/*
 * Turns SVG text into a flat list of nodes by running expat once over the whole text. The expat
 * callbacks share one Reader, reached through the user data pointer, which tracks the depth, the
 * open text run and the first refusal. Nodes are appended as they begin, so parents precede their
 * children and depth alone carries the nesting.
 */
#include "image/svg_tree.h"

#include <expat.h>

#include <memory>

namespace pellora::image::svg {
namespace {

// U+001F is not a legal XML character, so it cannot occur in a namespace or name and the first one
// found is the join.
constexpr char kSeparator = '\x1f';

struct Reader {
  XML_Parser parser = nullptr;
  std::vector<Node> nodes;
  std::size_t depth = 1;  // the document root
  std::size_t max_nodes = 0;
  bool in_text = false;
  std::string refusal;

  // The first reason is kept because expat may still deliver a callback after being stopped.
  void stop(std::string why) {
    if (refusal.empty())
      refusal = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
  // Exactly `max_nodes` nodes pass; the next one stops the parse. The document root is not
  // counted.
  bool add(Node node) {
    if (nodes.size() >= max_nodes) {
      stop("too many nodes");
      return false;
    }
    nodes.push_back(std::move(node));
    return true;
  }
};

void split(const XML_Char* qualified, std::string& ns, std::string& local) {
  std::string_view q(qualified);
  const auto cut = q.find(kSeparator);
  if (cut == std::string_view::npos) {
    ns.clear();
    local = q;
  } else {
    ns = q.substr(0, cut);
    local = q.substr(cut + 1);
  }
}

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& r = *static_cast<Reader*>(data);
  r.in_text = false;
  Node node;
  // The document root is 1, so the outermost element gets 2 and text directly inside it 3.
  node.depth = ++r.depth;
  split(name, node.ns, node.name);
  for (auto a = attributes; *a; a += 2) {
    Attribute attribute;
    split(a[0], attribute.ns, attribute.name);
    attribute.value = a[1];
    node.attributes.push_back(std::move(attribute));
  }
  r.add(std::move(node));
}

void on_end(void* data, const XML_Char*) {
  auto& r = *static_cast<Reader*>(data);
  r.in_text = false;
  --r.depth;
}

void on_text(void* data, const XML_Char*, int) {
  auto& r = *static_cast<Reader*>(data);
  // The parser hands one run of text over in pieces; the run is one node.
  if (r.in_text)
    return;
  // `a&amp;b` arrives in several calls yet adds one node, while `a<b/>c` has two runs because the
  // element's callbacks clear the flag.
  r.in_text = true;
  r.add(Node{Node::Kind::text, {}, {}, r.depth + 1, {}});
}

void on_comment(void* data, const XML_Char*) {
  auto& r = *static_cast<Reader*>(data);
  r.in_text = false;
  r.add(Node{Node::Kind::comment, {}, {}, r.depth + 1, {}});
}

void on_instruction(void* data, const XML_Char*, const XML_Char*) {
  auto& r = *static_cast<Reader*>(data);
  r.in_text = false;
  r.add(Node{Node::Kind::instruction, {}, {}, r.depth + 1, {}});
}

void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<Reader*>(data)->stop("document type declarations are refused");
}

void on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
               const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<Reader*>(data)->stop("entity declarations are refused");
}

}  // namespace

Result<std::vector<Node>> parse_tree(std::string_view text, std::size_t max_nodes) {
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
      XML_ParserCreateNS("UTF-8", kSeparator), XML_ParserFree);
  if (!parser)
    return fail("out of memory");
  Reader reader;
  reader.parser = parser.get();
  reader.max_nodes = max_nodes;
  XML_SetUserData(parser.get(), &reader);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetCommentHandler(parser.get(), on_comment);
  XML_SetProcessingInstructionHandler(parser.get(), on_instruction);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  XML_SetEntityDeclHandler(parser.get(), on_entity);
  // No external entity or DTD is ever fetched.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  // The final 1 marks the text as complete, so a truncated or empty document is an error.
  const auto status = XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1);
  // Checked before the status, since a stopped parse would otherwise report only that it was
  // aborted.
  if (!reader.refusal.empty())
    return fail(reader.refusal);
  if (status != XML_STATUS_OK)
    return fail(XML_ErrorString(XML_GetErrorCode(parser.get())));
  return std::move(reader.nodes);
}

}  // namespace pellora::image::svg
