/*
 * These tests fix the rules that a page must meet before it is saved, and the exact message for
 * each breach. Most build a page around a small piece of JSON, run validate through message_of and
 * compare the text, with "ok" for an accepted page. Several inputs break two rules at once, which
 * also fixes the order of the checks. The last two tests look at results instead of errors: the
 * set of image ids that validate returns and the plain text of a document.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "storage/document.h"

namespace pellora::storage::testing {
namespace {

// 64 lower-case hexadecimal digits, a form that is accepted as an asset id; the same length in
// capitals is refused below.
const std::string kHex(64, 'a');

// A page around one block of the document root.
Page with_block(const std::string& block) {
  // The text is placed between the brackets as it is, so it may also hold several nodes separated
  // by commas.
  return Page{"p", 1, 1, "", parse(R"({"type":"doc","content":[)" + block + "]}")};
}

std::string message_of(const Page& page) {
  auto r = validate(page);
  return r ? "ok" : r.error();
}

TEST(Validate, NodeRulesInDocumentOrder) {
  struct Case {
    std::string block;
    std::string message;
  };
  // Left open inside attrs, so that a case can add further attributes. It takes two closing braces
  // to end the node, one for attrs and one for the node itself.
  const std::string img = R"({"type":"image","attrs":{"assetId":")" + kHex + R"(")";
  const Case cases[] = {
      {R"({"type":"paragraph"})", "ok"},
      {R"(3)", "无效文档节点"},
      {R"({"type":"paragraph","x":1})", "未知文档字段"},
      {R"({"type":"nope"})", "文档结构无效"},
      {R"({"type":"doc"})", "文档结构无效"},
      {R"({"type":"paragraph","content":[{"type":"text","text":""}]})", "无效文字节点"},
      {R"({"type":"paragraph","text":"a"})", "无效文字属性"},
      {R"({"type":"paragraph","attrs":[]})", "无效节点属性"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a","attrs":{"blockId":"b"}}]})",
       "无效块身份"},
      {R"({"type":"paragraph","attrs":{"blockId":"a_b","zz":1}})", "无效块身份"},
      {R"({"type":"paragraph","attrs":{"zz":1}})", "未知节点属性"},
      {R"({"type":"heading","attrs":{"level":1}})", "无效标题等级"},
      {R"({"type":"heading","attrs":{"level":2.0}})", "无效标题等级"},
      {R"({"type":"heading"})", "无效标题等级"},
      {R"({"type":"heading","attrs":{"level":2}})", "ok"},
      {R"({"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":1},
          "content":[{"type":"paragraph"}]}]})",
       "无效待办状态"},
      {R"({"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":true},
          "content":[{"type":"heading","attrs":{"level":2}}]}]})",
       "列表项必须以段落开始"},
      {R"({"type":"taskList","content":[{"type":"taskItem","attrs":{"checked":true},
          "content":[{"type":"paragraph"},{"type":"heading","attrs":{"level":2}}]}]})",
       "文档结构无效"},
      {R"({"type":"noteLink","attrs":{"targetPageId":"t"}})", "无效便笺链接"},
      {R"({"type":"file","attrs":{"refId":")" + std::string(64, 'A') + R"("}})", "无效文件引用"},
      {R"({"type":"image","attrs":{"assetId":")" + std::string(64, 'A') + R"("}})",
       "图片尚未完整落盘"},
      {img + R"(,"width":8192,"height":null}})", "ok"},
      {img + R"(,"width":8192.5}})", "无效图片显示尺寸"},
      {img + R"(,"width":0}})", "无效图片显示尺寸"},
      {img + R"(,"alt":")" + std::string(4097, 'a') + R"("}})", "无效图片说明"},
      {img + R"(},"content":[]})", "ok"},
      {img + R"(},"content":[{"type":"paragraph"}]})", "叶节点不能包含内容"},
      {R"({"type":"paragraph","marks":[]})", "无效格式位置"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a","marks":{}}]})", "无效文字格式"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a",
          "marks":[{"type":"bold","attrs":{}}]}]})",
       "不支持的文字格式"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a",
          "marks":[{"type":"link","attrs":{"href":"HTTP://x"}}]}]})",
       "不支持的文字格式"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a",
          "marks":[{"type":"link","attrs":{"href":"http://"}},
                   {"type":"textStyle","attrs":{"color":"#ABCDEF"}}]}]})",
       "ok"},
      {R"({"type":"paragraph","content":[{"type":"text","text":"a",
          "marks":[{"type":"textStyle","attrs":{"color":"#abc"}}]}]})",
       "不支持的文字格式"},
      {R"({"type":"paragraph","content":{}})", "无效子节点"},
      {R"({"type":"bulletList","content":[]})", "文档容器不能为空"},
      {R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"bulletList",
          "content":[{"type":"listItem","content":[{"type":"paragraph"}]}]}]}]})",
       "列表项必须以段落开始"},
      {R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},)" +
           img + "}}]}]}",
       "ok"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_of(with_block(c.block)), c.message) << c.block;
  // The root follows the same rule as a list: an empty content array is refused.
  EXPECT_EQ(message_of(Page{"p", 1, 1, "", parse(R"({"type":"doc","content":[]})")}),
            "文档容器不能为空");
}

TEST(Validate, EnvelopeLimits) {
  const auto base = page_of("p", 1, "t");
  // Changes one field of a copy of a valid page, so the answer can only be due to that field.
  auto with = [&](auto change) {
    Page p = base;
    change(p);
    return message_of(p);
  };
  const std::string envelope = "无法保存此页面版本或内容";
  // Revisions start at 1, and kMaxRevision itself is still allowed.
  EXPECT_EQ(with([](Page& p) { p.revision = 0; }), envelope);
  EXPECT_EQ(with([](Page& p) { p.revision = kMaxRevision + 1; }), envelope);
  EXPECT_EQ(with([](Page& p) { p.revision = kMaxRevision; }), "ok");
  EXPECT_EQ(with([](Page& p) { p.schema_version = 2; }), envelope);
  // A page id may have up to 64 characters, and an underscore is not among those allowed.
  EXPECT_EQ(with([](Page& p) { p.page_id = std::string(64, 'a'); }), "ok");
  EXPECT_EQ(with([](Page& p) { p.page_id = std::string(65, 'a'); }), envelope);
  EXPECT_EQ(with([](Page& p) { p.page_id = "a_b"; }), envelope);
  // The title may have 4096 characters. A carriage return is refused at any length.
  EXPECT_EQ(with([](Page& p) { p.title = std::string(4096, 'a'); }), "ok");
  EXPECT_EQ(with([](Page& p) { p.title = std::string(4097, 'a'); }), envelope);
  EXPECT_EQ(with([](Page& p) { p.title = "a\rb"; }), envelope);
}

// A document of exactly `bytes` compact bytes: one paragraph with one text of padding.
Page sized(std::size_t bytes, bool faulty) {
  // The keys are in sorted order and there are no blanks, so the text equals the compact form and
  // its length is the size that gets checked.
  const std::string head = R"({"content":[{"content":[{"text":")";
  const std::string tail = faulty ? R"(","type":"text"}],"type":"nope"}],"type":"doc"})"
                                  : R"(","type":"text"}],"type":"paragraph"}],"type":"doc"})";
  // The padding fills what head and tail leave. bytes must not be less than those two together, or
  // the unsigned subtraction would wrap around to a huge length.
  const std::string text(bytes - head.size() - tail.size(), 'a');
  return Page{"p", 1, 1, "", parse(head + text + tail)};
}

TEST(Validate, SizeCheckComesFirst) {
  EXPECT_EQ(message_of(sized(kMaxDocumentBytes, false)), "ok");
  // This document is both too large and faulty. The message is the one for size, so the size is
  // judged before the nodes; one byte less and the fault is reported.
  EXPECT_EQ(message_of(sized(kMaxDocumentBytes + 1, true)), "无法保存此页面版本或内容");
  EXPECT_EQ(message_of(sized(kMaxDocumentBytes, true)), "文档结构无效");
}

TEST(Validate, NodeCountAndDepth) {
  // doc + paragraph + n texts: exactly 20,000 nodes, then one more.
  auto counted = [](std::size_t nodes) {
    // The document and its paragraph are two of the nodes, so 20,000 needs 19,998 texts. The count
    // must be at least 2, or the subtraction wraps around.
    json::Array texts(nodes - 2, json::Object{{"type", "text"}, {"text", "a"}});
    json::Object paragraph{{"type", "paragraph"}, {"content", std::move(texts)}};
    return Page{"p", 1, 1, "", json::Object{{"type", "doc"}, {"content", json::Array{paragraph}}}};
  };
  EXPECT_EQ(message_of(counted(20'000)), "ok");
  EXPECT_EQ(message_of(counted(20'001)), "文档超过当前保存限额");
  // Nested bullet lists: each level adds a list and an item (two depths).
  auto nested = [](int lists) {
    // Built from the inside out: each round wraps the node so far in an item and a list.
    json::Value node = json::Object{{"type", "paragraph"}};
    for (int i = 0; i < lists; ++i) {
      // A list item has to begin with a paragraph, so one is put before the inner node; without it
      // the outer levels would be refused for that and not for their depth.
      json::Value item =
          json::Object{{"type", "listItem"},
                       {"content", json::Array{json::Object{{"type", "paragraph"}}, node}}};
      node = json::Object{{"type", "bulletList"}, {"content", json::Array{item}}};
    }
    return Page{"p", 1, 1, "", json::Object{{"type", "doc"}, {"content", json::Array{node}}}};
  };
  // doc 0, list 1, item 2, ..., the innermost paragraph at depth 2 * lists + 1.
  EXPECT_EQ(message_of(nested(23)), "ok");                    // deepest node at 47
  // 24 lists hold only 74 nodes, far from the node limit, so the depth is what refuses this one.
  // The shape gives odd depths only: 47 passes and 49 does not.
  EXPECT_EQ(message_of(nested(24)), "文档超过当前保存限额");  // 49
}

TEST(Validate, AssetSetIsSortedAndDistinct) {
  const std::string b(64, 'b');
  // The ids come in the order b, a, b. The result has to be a, b, whatever the order and the
  // repeats in the document.
  auto r = validate(with_block(R"({"type":"image","attrs":{"assetId":")" + b + R"("}},)" +
                               R"({"type":"image","attrs":{"assetId":")" + kHex + R"("}},)" +
                               R"({"type":"image","attrs":{"assetId":")" + b + R"("}})"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (IdSet{kHex, b}));
}

TEST(PlainText, ParagraphsHeadingsAndWhiteSpace) {
  // Each paragraph becomes a line, with a newline only between them. In the next case the empty
  // last paragraph leaves no newline after the heading.
  EXPECT_EQ(organization::plain(doc({"a", "b"})), "a\nb");
  EXPECT_EQ(organization::plain(parse(
                R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},
                "content":[{"type":"text","text":"H"}]},{"type":"paragraph"}]})")),
            "H");
  // U+0085 is white space for Unicode and trimmed; U+FEFF is not.
  EXPECT_EQ(organization::plain(doc({"\u0085x\u0085"})), "x");
  EXPECT_EQ(organization::plain(doc({"\uFEFFx"})), "\uFEFFx");
  // The NUL inside the text is kept. The length is given because the string would otherwise end
  // there.
  EXPECT_EQ(organization::plain(doc({std::string("a\0b", 3)})), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pellora::storage::testing
