/*
 * Walks a document's JSON tree depth first for two results: its plain text, which the save and the
 * schema upgrade store as search text, and the set of file reference ids it names. Members that
 * are absent or of another type are passed over, so neither walk reports an error. Recursion goes
 * as deep as the document is nested.
 */
#include "storage/document.h"
#include "storage/text.h"

namespace pellora::storage {
namespace {

void append_text(const json::Value& node, std::string& out) {
  if (const json::Value* text = node.find("text"); text && text->is_string())
    out += text->as_string();
  if (const json::Value* content = node.find("content"); content && content->is_array()) {
    for (const auto& child : content->as_array())
      append_text(child, out);
  }
  if (const json::Value* type = node.find("type"); type && type->is_string()) {
    const auto& t = type->as_string();
    // The break follows the node's children: paragraphs holding "ab" and "c" give "ab\nc\n" before
    // plain trims the ends.
    if (t == "paragraph" || t == "heading" || t == "hardBreak")
      out.push_back('\n');
  }
}

void append_refs(const json::Value& node, IdSet& out) {
  const json::Value* type = node.find("type");
  if (type && type->is_string() && type->as_string() == "file") {
    const json::Value* attrs = node.find("attrs");
    const json::Value* id = attrs ? attrs->find("refId") : nullptr;
    if (id && id->is_string())
      out.insert(id->as_string());
  }
  if (const json::Value* content = node.find("content"); content && content->is_array()) {
    for (const auto& child : content->as_array())
      append_refs(child, out);
  }
}

}  // namespace

std::string organization::plain(const json::Value& document) {
  std::string out;
  append_text(document, out);
  return std::string(text::trim(out));
}

void files::refs::walk(const json::Value& document, IdSet& out) {
  append_refs(document, out);
}

}  // namespace pellora::storage
