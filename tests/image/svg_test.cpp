/*
 * Tests the two steps an SVG goes through: check accepts or refuses the text by a strict subset,
 * and render paints it to fit a square of a given side. The first test compares refusals with
 * their exact messages. The others read sizes and pixels from the painted canvas, or the message
 * when nothing can be painted.
 */
#include "image/svg.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora::image::svg {
namespace {

// The size text goes straight into the root tag, so it can hold any attributes, and an empty
// string gives a root without a size.
std::string svg(std::string_view body, std::string_view size = R"(width="24" height="24")") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + std::string(size) + ">" +
         std::string(body) + "</svg>";
}

constexpr std::string_view kRect = R"(<rect width="10" height="10" fill="#f00"/>)";
constexpr std::string_view kElementMessage =
    "SVG 仅支持静态形状与渐变；不接受文本、嵌入图、脚本、动画或滤镜";
constexpr std::string_view kAttributeMessage =
    "SVG 含不支持的属性；请将样式转为形状属性并移除外部资源";

// The refusal, or "" when accepted.
template <class R>
std::string message(const R& result) {
  return result ? "" : result.error();
}

// The root and the rectangle count as levels too: a depth of 30 writes 29 groups, which makes 31
// levels.
std::string nested(int depth) {
  std::string open, close;
  for (int i = 1; i < depth; ++i)
    open += "<g>", close += "</g>";
  return svg(open + std::string(kRect) + close);
}

TEST(SvgSubset, RefusesWhatIsOutsideItBeforeRendering) {
  struct Case {
    std::string what;
    std::string text;
    std::string_view message;  // empty: accepted
  };
  // Some cases place this after the shape that uses it, so references must be resolved once the
  // whole document is known.
  const std::string gradient =
      R"(<linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient>)";
  // Each refused text breaks one rule, so its message points to that rule. Limits are passed by
  // one where the length is exact: 131,073 spaces exceed 128 KiB, and 65,537 exceed 65,536 for one
  // value. Texts with a closing parenthesis before a quote use the ~ delimiter, since a plain raw
  // string would end there.
  const Case cases[] = {
      {"shapes", svg(kRect), ""},
      {"forward gradient", svg(R"~(<rect width="4" height="4" fill="url(#g)"/>)~" + gradient), ""},
      {"xml declaration and comment", "<?xml version=\"1.0\"?><!-- c -->" + svg(kRect), ""},
      {"31 deep", nested(30), ""},
      {"32 deep", nested(31), kElementMessage},
      {"too large", svg(std::string(131'073, ' ')), "SVG 须在 128 KiB 以内"},
      {"not UTF-8", svg("\xff\xfe"), "仅支持 UTF-8 静态 SVG"},
      {"doctype", "<!DOCTYPE svg>" + svg(kRect), "SVG 不接受 DTD"},
      {"lower-case doctype", "<!doctype svg>" + svg(kRect), "SVG 无效或结构过于复杂"},
      {"entity", svg("&ent;"), "SVG 无效或结构过于复杂"},
      {"malformed", "<svg><rect></svg>", "SVG 无效或结构过于复杂"},
      {"undeclared prefix", svg("<a:rect/>"), "SVG 无效或结构过于复杂"},
      {"duplicate attribute", svg(R"(<rect x="1" x="2"/>)"), "SVG 无效或结构过于复杂"},
      {"too many nodes", svg([] {
         std::string many;
         // Exceeds the node limit with valid, shallow elements, so neither syntax nor depth can be
         // the cause.
         for (int i = 0; i < 2100; ++i)
           many += "<g/>";
         return many;
       }()),
       "SVG 无效或结构过于复杂"},
      {"html root", "<html/>", "无法识别图标格式"},
      {"processing instruction", svg("<?x y?>" + std::string(kRect)), "SVG 不接受处理指令"},
      {"script", svg("<script>alert(1)</script>"), kElementMessage},
      {"text", svg("<text>hi</text>"), kElementMessage},
      {"image", svg("<image/>"), kElementMessage},
      {"use", svg("<use/>"), kElementMessage},
      {"filter", svg("<filter/>"), kElementMessage},
      {"animate", svg("<animate/>"), kElementMessage},
      {"foreign namespace", svg(R"(<rect xmlns="urn:x"/>)"), kElementMessage},
      {"style attribute", svg(R"(<rect style="fill:red"/>)"), kAttributeMessage},
      {"class attribute", svg(R"(<rect class="a"/>)"), kAttributeMessage},
      {"xlink attribute",
       svg(R"(<rect xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href="#a"/>)"),
       kAttributeMessage},
      {"long value", svg(R"(<path d=")" + std::string(65'537, ' ') + R"("/>)"), kAttributeMessage},
      {"escape", svg(R"(<rect fill="\72 ed"/>)"), "SVG 不接受 CSS 转义或外部资源"},
      {"at sign", svg(R"(<rect fill="@import"/>)"), "SVG 不接受 CSS 转义或外部资源"},
      {"fallback colour", svg(R"~(<rect fill="url(#g) red"/>)~" + gradient),
       "SVG 只接受本文件内的渐变引用"},
      {"upper-case URL", svg(R"~(<rect fill="URL(#g)"/>)~" + gradient),
       "SVG 只接受本文件内的渐变引用"},
      {"external", svg(R"~(<rect fill="url(a.svg#g)"/>)~"), "SVG 只接受本文件内的渐变引用"},
      {"reference to a rect", svg(R"~(<rect id="g" fill="url(#g)"/>)~"), "SVG 渐变引用无效"},
  };
  for (const auto& c : cases) {
    auto checked = check(c.text);
    // An accepted case prints the error if it fails; a refused one must match its message exactly.
    if (c.message.empty())
      EXPECT_TRUE(checked) << c.what << ": " << checked.error();
    else
      EXPECT_EQ(message(checked), c.message) << c.what;
  }
}

TEST(SvgSubset, PaintsToFitTheSquareWithGradients) {
  struct Case {
    std::string size;
    std::uint32_t width, height;
  };
  // The longer side becomes 256 and the other follows in proportion, rounded up: 48 by 16 gives
  // 85.33, so 86. The last case has only a view box to take its proportions from.
  const Case cases[] = {{R"(width="24" height="24")", 256, 256},
                        {R"(width="100" height="50")", 256, 128},
                        {R"(viewBox="0 0 48 16")", 256, 86}};
  for (const auto& c : cases) {
    const std::string text =
        svg(R"(<defs><linearGradient id="g"><stop offset="0" stop-color="#ff0000"/>)"
            R"(<stop offset="1" stop-color="#0000ff"/></linearGradient></defs>)"
            R"~(<rect width="100%" height="100%" fill="url(#g)"/>)~",
            c.size);
    ASSERT_TRUE(check(text)) << c.size;
    auto canvas = render(text, 256);
    ASSERT_TRUE(canvas) << canvas.error();
    EXPECT_EQ(canvas->width, c.width) << c.size;
    EXPECT_EQ(canvas->height, c.height) << c.size;
    // Red on the left, blue on the right, opaque throughout.
    const std::uint8_t* left = canvas->row(canvas->height / 2);
    // The last pixel of the same row, at four bytes a pixel.
    const std::uint8_t* right = left + (canvas->width - 1) * 4;
    // The bounds are loose because the centre of an edge pixel lies slightly inside the gradient
    // and already holds a little of the other colour.
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 50);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 50);
    EXPECT_EQ(left[3], 255);
  }
}

// With no usable width, height or view box, the drawing takes the size that the library gives
// what it paints: a square at the origin then fills the whole canvas.
TEST(SvgSubset, SizesAnUnsizedDrawingByWhatItPaints) {
  constexpr std::string_view kSquare = R"(<rect width="50" height="50" fill="#00aa00"/>)";
  // Negative sizes must behave like missing ones.
  for (const std::string_view size : {"", R"(width="-10" height="-20")", R"(width="-1")"}) {
    auto canvas = render(svg(kSquare, size), 256);
    ASSERT_TRUE(canvas) << size << ": " << canvas.error();
    EXPECT_EQ(canvas->width, 256u) << size;
    EXPECT_EQ(canvas->height, 256u) << size;
    // Checks the four corners: a margin or an offset would leave at least one of them unpainted.
    for (const std::uint32_t y : {0u, 255u}) {
      for (const std::uint32_t x : {0u, 255u}) {
        const std::uint8_t* p = canvas->row(y) + x * 4;
        EXPECT_EQ(p[1], 0xaa) << size << " at " << x << "," << y;
        EXPECT_EQ(p[3], 255) << size << " at " << x << "," << y;
      }
    }
  }
  // A wider drawing keeps its proportions. One that paints nothing, or whose view box the
  // library disables by a negative size, is still refused.
  auto wide = render(svg(R"(<rect width="100" height="25" fill="#00aa00"/>)", ""), 256);
  ASSERT_TRUE(wide) << wide.error();
  // 100 by 25 scales to 256 by 64.
  EXPECT_EQ(wide->height, 64u);
  // The square in the second text could be painted, so the refusal comes from the view box alone.
  for (const auto& text : {svg("", ""), svg(kSquare, R"(viewBox="0 0 -5 -5")")})
    EXPECT_EQ(message(render(text, 256)), "SVG 尺寸超限或没有可显示的形状") << text;
}

TEST(SvgSubset, RefusesEmptyAndOversizedDrawings) {
  // The first drawing has a valid size but no shape, the second a shape but a width of 5000; both
  // causes share one message.
  for (const auto& text : {svg(""), svg(kRect, R"(width="5000" height="10")")})
    EXPECT_EQ(message(render(text, 256)), "SVG 尺寸超限或没有可显示的形状") << text;
}

}  // namespace
}  // namespace pellora::image::svg
