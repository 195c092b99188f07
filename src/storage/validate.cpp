/*
 * Checks a page's envelope fields, then walks its document tree against a fixed grammar and gives
 * back the asset ids its images name. validate starts the walk and validate_node recurses, passing
 * each node through the checks for attributes, type rules, marks and children before its children
 * are visited. One node count and one id set are shared by the whole walk through references. The
 * first failure ends the walk, and the ids gathered so far are dropped. A node type is accepted
 * only if allowed_under knows it, directly or through kBlocks.
 */
#include <array>
#include <string_view>

#include "storage/document.h"

namespace pellora::storage {
namespace {

using json::Value;

constexpr std::array<std::string_view, 9> kBlocks{"paragraph",   "heading",  "bulletList",
                                                  "orderedList", "taskList", "horizontalRule",
                                                  "image",       "file",     "noteLink"};
constexpr std::array<std::string_view, 6> kLeaves{"text",  "hardBreak", "horizontalRule",
                                                  "image", "file",      "noteLink"};
// Types that need at least one child. Paragraph and heading are in neither this list nor kLeaves,
// so they may be empty or filled.
constexpr std::array<std::string_view, 6> kContainers{"doc",      "bulletList", "orderedList",
                                                      "taskList", "listItem",   "taskItem"};

template <std::size_t N>
bool among(std::string_view s, const std::array<std::string_view, N>& set) {
  for (auto item : set) {
    if (item == s)
      return true;
  }
  return false;
}

bool is_block(std::string_view type) {
  return among(type, kBlocks);
}

// "root" is no node type but the parent name validate passes for the top node, so a doc nested
// anywhere deeper is refused.
bool allowed_under(std::string_view type, std::string_view parent) {
  const bool in_doc_or_item = parent == "doc" || parent == "listItem";
  if (type == "doc")
    return parent == "root";
  if (type == "paragraph")
    return in_doc_or_item || parent == "taskItem";
  if (type == "listItem")
    return parent == "bulletList" || parent == "orderedList";
  if (type == "taskItem")
    return parent == "taskList";
  if (type == "text" || type == "hardBreak")
    return parent == "paragraph" || parent == "heading";
  // Unknown types end here as false because kBlocks lacks them. A bulletList may sit in a listItem
  // but not in a taskItem, which takes paragraphs only.
  return is_block(type) && in_doc_or_item;
}

bool attribute_allowed(std::string_view type, std::string_view key) {
  if (type == "heading")
    return key == "level";
  if (type == "orderedList")
    return key == "start" || key == "type";
  if (type == "taskItem")
    return key == "checked";
  if (type == "image")
    return key == "assetId" || key == "width" || key == "height" || key == "alt" || key == "title";
  if (type == "file")
    return key == "refId";
  if (type == "noteLink")
    return key == "targetPageId";
  return false;
}

bool hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool colour(const Value* v) {
  if (!v || !v->is_string())
    return false;
  const auto& s = v->as_string();
  // The length test comes first so that s[0] exists: "#1a2b3c" has 7 characters and goes on to the
  // digit check, "#abc" has 4 and fails.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
    return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (!hex(s[i]))
      return false;
  }
  return true;
}

bool link(const Value* v) {
  if (!v || !v->is_string())
    return false;
  const std::string_view s = v->as_string();
  return s.starts_with("https://") || s.starts_with("http://") || s.starts_with("mailto:");
}

bool string_id(const Value* v, bool (*check)(std::string_view)) {
  return v && v->is_string() && check(v->as_string());
}

// is_page_id has a second parameter, so its address does not fit the pointer string_id takes; this
// wrapper leaves the limit at its default.
bool page_id_like(std::string_view s) {
  return is_page_id(s);
}

// Passes a null object through as a missing member, so a node or mark without attrs fails the same
// test as one that lacks the attribute.
const Value* member(const Value* object, std::string_view key) {
  return object ? object->find(key) : nullptr;
}

Status check_marks(const Value& marks) {
  if (!marks.is_array())
    return fail("无效文字格式");
  for (const auto& mark : marks.as_array()) {
    const Value* type = mark.find("type");
    const Value* attrs = mark.find("attrs");
    bool ok = type && type->is_string();
    if (ok) {
      const std::string_view t = type->as_string();
      if (t == "bold" || t == "italic" || t == "strike" || t == "underline") {
        // These marks are bare switches: even an empty attrs object is refused.
        ok = attrs == nullptr;
      } else if (t == "link") {
        ok = link(member(attrs, "href"));
      } else if (t == "textStyle") {
        ok = colour(member(attrs, "color"));
      } else {
        ok = false;
      }
    }
    if (!ok)
      return fail("不支持的文字格式");
  }
  return {};
}

Status check_image(const Value* attrs, IdSet& assets) {
  const Value* id = member(attrs, "assetId");
  if (!string_id(id, is_content_id))
    return fail("图片尚未完整落盘");
  // Only image assets are collected; a file node's refId is checked for form but not added to the
  // set.
  assets.insert(id->as_string());
  for (auto key : {"width", "height"}) {
    const Value* v = member(attrs, key);
    // Null counts as absent. Fractions are allowed: 0.5 and 8192 pass, 0 and 8193 fail.
    if (v && !v->is_null() && (!v->is_number() || !(v->as_double() > 0 && v->as_double() <= 8192)))
      return fail("无效图片显示尺寸");
  }
  for (auto key : {"alt", "title"}) {
    const Value* v = member(attrs, key);
    // The limit counts bytes, not characters: 1365 three-byte Han characters take 4095 bytes and
    // fit, one more does not.
    if (v && !v->is_null() && (!v->is_string() || v->as_string().size() > 4096))
      return fail("无效图片说明");
  }
  return {};
}

// Checks attribute names and the form of blockId. Missing attrs pass here even for a heading;
// check_type_rules, which runs next, refuses types whose required attribute is absent.
Status check_attrs(std::string_view type, const Value* attrs) {
  if (!attrs)
    return {};
  if (!attrs->is_object())
    return fail("无效节点属性");
  if (const Value* id = attrs->find("blockId")) {
    const bool carrier = is_block(type) || type == "listItem" || type == "taskItem";
    if (!carrier || !string_id(id, page_id_like))
      return fail("无效块身份");
  }
  for (const auto& [key, value] : attrs->as_object()) {
    if (key != "blockId" && !attribute_allowed(type, key))
      return fail("未知节点属性");
  }
  return {};
}

Status check_type_rules(std::string_view type, const Value* attrs, IdSet& assets) {
  if (type == "heading") {
    const Value* level = member(attrs, "level");
    std::int64_t n = 0;
    if (!level || !level->is_integer() || !level->get_int64(n) || n != 2)
      return fail("无效标题等级");
  } else if (type == "taskItem") {
    const Value* checked = member(attrs, "checked");
    if (!checked || !checked->is_bool())
      return fail("无效待办状态");
  } else if (type == "noteLink") {
    // For other blocks blockId is optional, but a noteLink must have one. check_attrs has already
    // judged its form if present, so this adds the demand that it exists.
    if (!string_id(member(attrs, "blockId"), page_id_like) ||
        !string_id(member(attrs, "targetPageId"), page_id_like))
      return fail("无效便笺链接");
  } else if (type == "file") {
    if (!string_id(member(attrs, "refId"), is_content_id))
      return fail("无效文件引用");
  } else if (type == "image") {
    return check_image(attrs, assets);
  }
  return {};
}

Status check_children(std::string_view type, const Value* content) {
  if (content) {
    if (!content->is_array())
      return fail("无效子节点");
    // An empty content array on a leaf is accepted as if the key were absent.
    if (among(type, kLeaves) && !content->as_array().empty())
      return fail("叶节点不能包含内容");
  }
  const bool empty = !content || content->as_array().empty();
  if (among(type, kContainers) && empty)
    return fail("文档容器不能为空");
  // front() has an element here because both item types are in kContainers, so empty content has
  // already failed.
  if (type == "listItem" || type == "taskItem") {
    const Value* first = content->as_array().front().find("type");
    if (!first || !first->is_string() || first->as_string() != "paragraph")
      return fail("列表项必须以段落开始");
  }
  return {};
}

}  // namespace

bool is_page_id(std::string_view s, std::size_t max) {
  if (s.empty() || s.size() > max)
    return false;
  for (char c : s) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok)
      return false;
  }
  return true;
}

// Exactly 64 lower-case hex digits; upper-case ones are refused, so two spellings of one id cannot
// both pass.
bool is_content_id(std::string_view s) {
  if (s.size() != 64)
    return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

Status validate_node(const Value& node, std::string_view parent, int depth, std::size_t& count,
                     IdSet& assets) {
  // Counting before comparing lets node number kMaxNodes pass and stops the next one. The count
  // runs across the whole tree, while depth is per branch, starts at 0 for the doc and bounds the
  // recursion.
  if (++count > kMaxNodes || depth > kMaxDepth)
    return fail("文档超过当前保存限额");
  if (!node.is_object())
    return fail("无效文档节点");
  for (const auto& [key, value] : node.as_object()) {
    if (key != "type" && key != "text" && key != "attrs" && key != "marks" && key != "content")
      return fail("未知文档字段");
  }
  const Value* type_value = node.find("type");
  if (!type_value || !type_value->is_string())
    return fail("无效文档节点");
  const std::string_view type = type_value->as_string();
  if (!allowed_under(type, parent))
    return fail("文档结构无效");
  const Value* text = node.find("text");
  if (type == "text") {
    if (!text || !text->is_string() || text->as_string().empty())
      return fail("无效文字节点");
  } else if (text) {
    return fail("无效文字属性");
  }
  const Value* attrs = node.find("attrs");
  PL_TRY(check_attrs(type, attrs));
  PL_TRY(check_type_rules(type, attrs, assets));
  if (const Value* marks = node.find("marks")) {
    // The key itself is refused elsewhere, so a paragraph with an empty marks array fails too.
    if (type != "text" && type != "hardBreak")
      return fail("无效格式位置");
    PL_TRY(check_marks(*marks));
  }
  const Value* content = node.find("content");
  // Must precede the loop below, which takes content as an array without asking again.
  PL_TRY(check_children(type, content));
  if (content) {
    for (const auto& child : content->as_array()) {
      PL_TRY(validate_node(child, type, depth + 1, count, assets));
    }
  }
  return {};
}

// Only the size of `compact_document` is read, and nothing compares it with page.document, so the
// caller must pass the text of that same document. The envelope is tested first, which spares the
// tree walk for a page that fails anyway.
Result<IdSet> validate(const Page& page, std::string_view compact_document) {
  const bool envelope = page.schema_version == 1 && is_page_id(page.page_id) &&
                        page.revision >= 1 && page.revision <= kMaxRevision &&
                        page.title.size() <= kMaxTitleBytes &&
                        page.title.find_first_of("\n\r") == std::string::npos &&
                        compact_document.size() <= kMaxDocumentBytes;
  if (!envelope)
    return fail("无法保存此页面版本或内容");
  IdSet assets;
  std::size_t count = 0;
  PL_TRY(validate_node(page.document, "root", 0, count, assets));
  return assets;
}

// Serialises the document just to measure it; a caller that already has the text uses the other
// overload.
Result<IdSet> validate(const Page& page) {
  return validate(page, json::write(page.document));
}

}  // namespace pellora::storage
