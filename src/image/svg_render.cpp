// Layout and painting of a checked SVG document through librsvg. The handle is made from memory
// with no base URI, so neither file, web nor data references can be resolved. librsvg is opened
// on the first drawing, not at start: only an icon chosen from an SVG file needs it, and it is
// one of the larger libraries that an ordinary start would otherwise map.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/shared_library.h"
#include "image/svg.h"

namespace pellora::image::svg {
namespace {

struct Rsvg {
  decltype(&::rsvg_handle_new_from_data) new_from_data;
  decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) intrinsic_size_in_pixels;
  decltype(&::rsvg_handle_get_intrinsic_dimensions) intrinsic_dimensions;
  decltype(&::rsvg_handle_get_geometry_for_layer) geometry_for_layer;
  decltype(&::rsvg_handle_render_document) render_document;
};

// The library's functions, resolved once; null when it is missing or too old, which every
// drawing then answers as a document it cannot draw.
const Rsvg* rsvg() {
  static const Rsvg* const loaded = []() -> const Rsvg* {
    static Rsvg table{};
    SharedLibrary lib("librsvg-2.so.2");
    lib.resolve("rsvg_handle_new_from_data", table.new_from_data);
    lib.resolve("rsvg_handle_get_intrinsic_size_in_pixels", table.intrinsic_size_in_pixels);
    lib.resolve("rsvg_handle_get_intrinsic_dimensions", table.intrinsic_dimensions);
    lib.resolve("rsvg_handle_get_geometry_for_layer", table.geometry_for_layer);
    lib.resolve("rsvg_handle_render_document", table.render_document);
    if (auto kept = lib.keep(); !kept) {
      std::fprintf(stderr, "image: %s\n", kept.error().c_str());
      return nullptr;
    }
    return &table;
  }();
  return loaded;
}

struct GObjectFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The drawing's size in user units: its width and height, else its view box, else what the
// library takes when neither is usable (absent or negative): the extent of what it paints in a
// one-unit viewport, the size its own converter gives such a file. Painting keeps the origin, so
// a drawing away from it is cut at the far edges, as the converter cuts it.
bool drawing_size(const Rsvg& r, RsvgHandle* handle, double& width, double& height) {
  if (r.intrinsic_size_in_pixels(handle, &width, &height))
    return true;
  gboolean has_width = FALSE, has_height = FALSE, has_box = FALSE;
  RsvgLength w, h;
  RsvgRectangle box;
  r.intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_box, &box);
  if (has_box) {
    width = box.width;
    height = box.height;
    return true;
  }
  const RsvgRectangle unit{0, 0, 1, 1};
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  const bool laid_out = r.geometry_for_layer(handle, nullptr, &unit, &ink, &logical, &error);
  g_clear_error(&error);
  width = ink.width;
  height = ink.height;
  return laid_out;
}

}  // namespace

Result<Raster> render(std::string_view text, std::uint32_t side) {
  const Rsvg* r = rsvg();
  if (!r)
    return fail("SVG 无法静态渲染");
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectFree> handle(
      r->new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
  if (!handle) {
    g_clear_error(&error);
    return fail("SVG 无法静态渲染");
  }
  double width = 0, height = 0;
  const bool sized = drawing_size(*r, handle.get(), width, height);
  RsvgRectangle viewport{0, 0, width, height}, ink{}, logical{};
  const bool laid_out =
      sized && r->geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical, &error);
  g_clear_error(&error);
  if (!sized || !laid_out)
    return fail("SVG 无法静态渲染");
  if (!(width > 0 && height > 0 && width <= kMaxDrawing && height <= kMaxDrawing) ||
      !(ink.width > 0 || ink.height > 0))
    return fail("SVG 尺寸超限或没有可显示的形状");

  const float s = std::min(static_cast<float>(side) / static_cast<float>(width),
                           static_cast<float>(side) / static_cast<float>(height));
  const auto cw = std::max<std::uint32_t>(
      1, static_cast<std::uint32_t>(std::ceil(static_cast<float>(width) * s)));
  const auto ch = std::max<std::uint32_t>(
      1, static_cast<std::uint32_t>(std::ceil(static_cast<float>(height) * s)));
  auto canvas = allocate(cw, ch, Layout::rgba);
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(cw), static_cast<int>(ch)));
  if (!canvas || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return fail("图标渲染内存不足");
  {
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), s, s);
    if (!r->render_document(handle.get(), cr.get(), &viewport, &error)) {
      g_clear_error(&error);
      return fail("SVG 无法静态渲染");
    }
  }
  cairo_surface_flush(surface.get());
  // Cairo keeps premultiplied native-endian ARGB; rasters hold straight RGBA.
  const auto* data = cairo_image_surface_get_data(surface.get());
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  for (std::uint32_t y = 0; y < ch; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + stride * y);
    std::uint8_t* out = canvas->row(y);
    for (std::uint32_t x = 0; x < cw; ++x, out += 4) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      auto straight = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0);
      };
      out[0] = straight((p >> 16) & 0xff);
      out[1] = straight((p >> 8) & 0xff);
      out[2] = straight(p & 0xff);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return std::move(*canvas);
}

}  // namespace pellora::image::svg
