/*
 * Feeds a whole file to a gdk-pixbuf loader chosen by type and presents the resulting pixbuf as a
 * Raster without copying its pixels. The loader owns the pixbuf, so a reference is taken before
 * the loader is released. That one reference passes to wrap, which drops it when size or format
 * don't fit and otherwise leaves it to the deleter of the raster's pixels.
 */
#include "image/pixbuf.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace pellora::image {

namespace {

std::optional<Raster> wrap(GdkPixbuf* pixbuf, const Header& header) {
  const int count = gdk_pixbuf_get_n_channels(pixbuf);
  const bool fits = gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
                    gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB &&
                    (count == 3 || count == 4) &&
                    static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf)) == header.width &&
                    static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf)) == header.height;
  if (!fits) {
    g_object_unref(pixbuf);
    return std::nullopt;
  }
  Raster raster;
  raster.width = header.width;
  raster.height = header.height;
  raster.layout = count == 4 ? Layout::rgba : Layout::rgb;
  // gdk-pixbuf may pad its rows, so the stride comes from the pixbuf and isn't worked out from the
  // width.
  raster.stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  raster.pixels = std::shared_ptr<std::uint8_t[]>(
      gdk_pixbuf_get_pixels(pixbuf), [pixbuf](std::uint8_t*) { g_object_unref(pixbuf); });
  return raster;
}

}  // namespace

std::optional<Raster> decode_with_loader(std::string_view bytes, const char* type,
                                         const Header& header) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  if (!loader)
    return std::nullopt;
  const auto* data = reinterpret_cast<const guchar*>(bytes.data());
  const bool written = gdk_pixbuf_loader_write(loader, data, bytes.size(), nullptr);
  // Closing tells the loader that the data is complete, and a truncated file may fail only here,
  // so both results count.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf)
    g_object_ref(pixbuf);
  g_object_unref(loader);
  if (!pixbuf)
    return std::nullopt;
  return wrap(pixbuf, header);
}

}  // namespace pellora::image
