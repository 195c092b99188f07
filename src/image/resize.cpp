/*
 * Resamples in two passes, across and then down, with the filter weights worked out beforehand for
 * each output column and row. For an output row, the Resampler fetches the source rows under the
 * vertical filter; each is filtered across on first use and kept as floats in a ring, so that
 * neighbouring output rows can reuse it. The weighted sum is then turned back into bytes. resize
 * chooses the template instance whose channel count and alpha match the layout.
 */
#include "image/resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellora::image {
namespace {

double kernel(Filter filter, double x) {
  x = std::abs(x);
  if (filter == Filter::triangle)
    return x < 1 ? 1 - x : 0;
  if (x >= 3)
    return 0;
  // The formula below becomes 0/0 at the centre, where its limit is 1.
  if (x < 1e-8)
    return 1;
  const double px = M_PI * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// For each output position, the first source index and the normalised weights of its taps.
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  std::vector<float> weights;  // `span` slots for each output position
  std::uint32_t span = 0;
};

Taps make_taps(std::uint32_t source, std::uint32_t target, Filter filter) {
  const double scale = double(target) / source;
  // When shrinking, the kernel is widened so that every source pixel still counts; when enlarging,
  // it keeps its own width. From 400 to 100 with the triangle, scale is 0.25, stretch and support
  // are 4, and span is 10.
  const double stretch = std::max(1.0, 1 / scale);
  const double support = (filter == Filter::triangle ? 1.0 : 3.0) * stretch;
  Taps taps;
  taps.span = static_cast<std::uint32_t>(std::ceil(support * 2)) + 2;
  taps.first.resize(target);
  taps.count.resize(target);
  taps.weights.assign(std::size_t{target} * taps.span, 0.0f);
  for (std::uint32_t i = 0; i < target; ++i) {
    // Positions are pixel centres, hence the halves here and in the kernel's argument. In the
    // example of 400 to 100, output 0 is centred at source position 2.
    const double center = (i + 0.5) / scale;
    const auto lo = static_cast<std::int64_t>(std::max(0.0, std::floor(center - support)));
    auto hi = static_cast<std::int64_t>(std::min<double>(source - 1, std::ceil(center + support)));
    // Keeps the taps within the slots of this output position; one more would overwrite the
    // weights of the next.
    hi = std::min<std::int64_t>(hi, lo + taps.span - 1);
    float* w = &taps.weights[std::size_t{i} * taps.span];
    double sum = 0;
    for (std::int64_t j = lo; j <= hi; ++j) {
      w[j - lo] = static_cast<float>(kernel(filter, (double(j) + 0.5 - center) / stretch));
      sum += w[j - lo];
    }
    if (sum == 0) {
      // The footprint fell between taps: take the nearest source pixel.
      w[0] = 1;
      sum = 1;
      hi = lo;
    }
    // Makes the weights add up to 1, also at the borders, where part of the footprint is cut off.
    // From 400 to 100 with the triangle, output 0 sums to 3.5 and output 1 to 4; undivided, flat
    // areas would change brightness.
    for (std::int64_t j = lo; j <= hi; ++j)
      w[j - lo] = static_cast<float>(w[j - lo] / sum);
    taps.first[i] = static_cast<std::uint32_t>(lo);
    taps.count[i] = static_cast<std::uint32_t>(hi - lo + 1);
  }
  return taps;
}

// N channels, the last of them alpha when `Alpha`: fixed, so the inner loops unroll.
template <std::size_t N, bool Alpha>
class Resampler {
 public:
  Resampler(const Raster& source, const Raster& target, Filter filter)
      : src_(source),
        dst_(target),
        across_(make_taps(source.width, target.width, filter)),
        down_(make_taps(source.height, target.height, filter)),
        line_(std::size_t{source.width} * n_),
        ring_(std::size_t{down_.span} * target.width * n_),
        ring_rows_(down_.span, UINT32_MAX),
        sum_(std::size_t{target.width} * n_) {}

  void run() {
    for (std::uint32_t y = 0; y < dst_.height; ++y) {
      std::fill(sum_.begin(), sum_.end(), 0.0f);
      const float* w = &down_.weights[std::size_t{y} * down_.span];
      for (std::uint32_t k = 0; k < down_.count[y]; ++k) {
        const float* row = filtered(down_.first[y] + k);
        for (std::size_t i = 0; i < sum_.size(); ++i)
          sum_[i] += w[k] * row[i];
      }
      store(dst_.row(y));
    }
  }

 private:
  // Source row `y` resampled across, premultiplied, from the ring (computed on first use).
  const float* filtered(std::uint32_t y) {
    // An output row needs at most `span` consecutive source rows, so they never compete for a
    // slot. With a span of 4, rows 5 to 8 use slots 1, 2, 3 and 0.
    const std::uint32_t slot = y % down_.span;
    float* out = &ring_[std::size_t{slot} * dst_.width * n_];
    if (ring_rows_[slot] == y)
      return out;
    ring_rows_[slot] = y;
    const std::uint8_t* in = src_.row(y);
    for (std::uint32_t x = 0; x < src_.width; ++x) {
      // Colours are scaled by alpha as a fraction, while alpha itself stays on 0 to 255. A colour
      // of 200 with alpha 51 becomes 40, and store() brings it back as 40 * 255 / 51 = 200.
      const float a = alpha_ ? in[x * n_ + n_ - 1] / 255.0f : 1.0f;
      for (std::size_t c = 0; c < n_; ++c) {
        const bool is_alpha = alpha_ && c == n_ - 1;
        line_[x * n_ + c] = is_alpha ? in[x * n_ + c] : in[x * n_ + c] * a;
      }
    }
    for (std::uint32_t x = 0; x < dst_.width; ++x) {
      const float* w = &across_.weights[std::size_t{x} * across_.span];
      const float* from = &line_[std::size_t{across_.first[x]} * n_];
      for (std::size_t c = 0; c < n_; ++c) {
        float v = 0;
        for (std::uint32_t k = 0; k < across_.count[x]; ++k)
          v += w[k] * from[k * n_ + c];
        out[x * n_ + c] = v;
      }
    }
    return out;
  }

  void store(std::uint8_t* out) const {
    auto byte = [](float v) {
      // The lanczos3 kernel has negative parts, so sums can land below 0 or above 255 and would
      // wrap in a byte without the clamp.
      return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
    };
    for (std::uint32_t x = 0; x < dst_.width; ++x) {
      const float* px = &sum_[x * n_];
      const float a = alpha_ ? std::clamp(px[n_ - 1], 0.0f, 255.0f) : 255.0f;
      for (std::size_t c = 0; c < n_; ++c) {
        const bool is_alpha = alpha_ && c == n_ - 1;
        if (is_alpha) {
          out[x * n_ + c] = byte(a);
        } else {
          // Alpha 0 leaves no colour to recover, and the test avoids dividing by it.
          out[x * n_ + c] = alpha_ ? (a > 0 ? byte(px[c] * 255.0f / a) : 0) : byte(px[c]);
        }
      }
    }
  }

  const Raster& src_;
  const Raster& dst_;
  static constexpr std::size_t n_ = N;
  static constexpr bool alpha_ = Alpha;
  // Members are initialised in the order of their declaration: down_ must stay ahead of ring_ and
  // ring_rows_, whose sizes come from its span.
  Taps across_;
  Taps down_;
  std::vector<float> line_;
  std::vector<float> ring_;
  // The source row held by each slot. UINT32_MAX marks an empty one, as no row index of a 32-bit
  // height can reach it.
  std::vector<std::uint32_t> ring_rows_;
  std::vector<float> sum_;
};

}  // namespace

std::optional<Raster> resize(const Raster& source, std::uint32_t width, std::uint32_t height,
                             Filter filter) {
  // Sides of 0 must stop here, since make_taps divides by the source size and by the scale.
  if (width == 0 || height == 0 || source.width == 0 || source.height == 0)
    return std::nullopt;
  auto target = allocate(width, height, source.layout);
  if (!target)
    return std::nullopt;
  switch (source.layout) {
    case Layout::gray:
      Resampler<1, false>(source, *target, filter).run();
      break;
    case Layout::gray_alpha:
      Resampler<2, true>(source, *target, filter).run();
      break;
    case Layout::rgb:
      Resampler<3, false>(source, *target, filter).run();
      break;
    case Layout::rgba:
      Resampler<4, true>(source, *target, filter).run();
      break;
  }
  return target;
}

}  // namespace pellora::image
