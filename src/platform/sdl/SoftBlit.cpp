#include "platform/sdl/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mikiri::soft {

namespace {

// x·y/255 rounded, for x·y up to 255·255 and a little more.
inline uint32_t Mul(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// (x·a + y·b)/255 rounded, for a + b = 255: a blend of two channels.
inline uint32_t Mix(uint32_t x, uint32_t a, uint32_t y, uint32_t b) {
  const uint32_t t = x * a + y * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t* Row(const Pixels& p, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(p.data) +
                                     static_cast<ptrdiff_t>(y) * p.pitch);
}

// A whole number of pixels within [lo, hi] (a far-off or broken position lands at an end).
inline int Whole(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return static_cast<int>(v);
}

// The pixels of `dst` inside both the clip and the target.
Box Within(const Pixels& dst, Box clip) {
  const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
  const int x1 = std::min(clip.x + clip.w, dst.w), y1 = std::min(clip.y + clip.h, dst.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// (x/255) rounded, for each of the two 16-bit lanes of `v` (red and blue).
inline uint32_t Div255Lanes(uint32_t v) {
  v += 0x00800080u;
  return ((v + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// A pixel of straight colour `c` (its top byte ignored) laid by alpha `a` onto *d.
inline void Blend(uint32_t* d, uint32_t c, uint32_t a) {
  const uint32_t o = *d, k = 255 - a;
  const uint32_t rb = Div255Lanes((c & 0x00ff00ffu) * a + (o & 0x00ff00ffu) * k);
  const uint32_t g = Mix((c >> 8) & 255, a, (o >> 8) & 255, k);
  *d = (a + Mul(o >> 24, k)) << 24 | rb | g << 8;
}

// The tint as tables: each channel's value tinted, in its place in the pixel.
// Over a plain colour, each value is already laid over it, and alpha is whole.
struct TintTables {
  uint32_t r[256], g[256], b[256], a[256];
  TintTables(Rgba t, const Rgba* plain) {
    const uint32_t k = 255 - t.a;
    for (uint32_t v = 0; v < 256; ++v) {
      if (plain) {
        r[v] = Mix(Mul(v, t.r), t.a, plain->r, k) << 16;
        g[v] = Mix(Mul(v, t.g), t.a, plain->g, k) << 8;
        b[v] = Mix(Mul(v, t.b), t.a, plain->b, k);
        a[v] = 255;
      } else {
        r[v] = Mul(v, t.r) << 16;
        g[v] = Mul(v, t.g) << 8;
        b[v] = Mul(v, t.b);
        a[v] = Mul(v, t.a);
      }
    }
  }
};

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane: the same sums as Blend and the tint
// tables, so the pixels come out the same to the bit.
inline __m128i Div255(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Two pixels of straight colour, a half of the lanes each (blue, green, red, alpha), laid by
// their alpha onto `o`.
inline __m128i Over(__m128i c, __m128i o) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xff), 0xff);
  const __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), a);
  // The alpha lane takes 255·a + o·k: its own alpha and what it leaves of the old one.
  c = _mm_or_si128(c, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  return Div255(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(o, k)));
}

// Blends the run's pixels four at a time; returns how many it did (the rest are fewer than
// four).
template <bool kAlpha, bool kTinted>
inline ptrdiff_t BlendFours(const uint32_t* s, uint32_t* d, const int* col, ptrdiff_t n, Rgba t) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  // Columns one after another (a picture at its own size) load as one.
  const bool together = n > 0 && col[n - 1] - col[0] == n - 1;
  ptrdiff_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i p =
        together ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + col[i]))
                 : _mm_set_epi32(static_cast<int>(s[col[i + 3]]), static_cast<int>(s[col[i + 2]]),
                                 static_cast<int>(s[col[i + 1]]), static_cast<int>(s[col[i]]));
    auto* out = reinterpret_cast<__m128i*>(d + i);
    if (!kAlpha) {
      p = _mm_or_si128(p, opaque);
    } else {
      const __m128i alpha = _mm_and_si128(p, opaque);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
      if (!kTinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xffff) {
        _mm_storeu_si128(out, p);
        continue;
      }
    }
    __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
    if (kTinted) {
      lo = Div255(_mm_mullo_epi16(lo, tint));
      hi = Div255(_mm_mullo_epi16(hi, tint));
    }
    const __m128i o = _mm_loadu_si128(out);
    lo = Over(lo, _mm_unpacklo_epi8(o, zero));
    hi = Over(hi, _mm_unpackhi_epi8(o, zero));
    _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// One row's run of target pixels from the source row `s`, a column for each.
template <bool kAlpha, bool kTinted>
inline void Run(const uint32_t* s, uint32_t* d, const int* col, const int* colsEnd,
                const TintTables* tables, bool blend, Rgba t) {
#if defined(__SSE2__)
  if (blend && (kAlpha || kTinted)) {
    const ptrdiff_t done = BlendFours<kAlpha, kTinted>(s, d, col, colsEnd - col, t);
    col += done;
    d += done;
  }
#else
  (void)t;
#endif
  for (; col != colsEnd; ++col, ++d) {
    const uint32_t p = s[*col];
    uint32_t a = kAlpha ? p >> 24 : 255;
    uint32_t rgb = p & 0x00ffffffu;
    if (kTinted) {
      a = tables->a[a];
      rgb = tables->r[(p >> 16) & 255] | tables->g[(p >> 8) & 255] | tables->b[p & 255];
    }
    if (a == 0 && blend) continue;
    if (a == 255 || !blend)
      *d = a << 24 | rgb;
    else
      Blend(d, rgb, a);
  }
}

// Upright, scaled by nearest pixels: a table of the source's column for each target column.
template <bool kAlpha, bool kTinted>
void Upright(const Pixels& src, const Pixels& dst, Box c, const Quad& q, Rgba t, bool blend,
             const Rgba* plain, std::span<const Point> inside) {
  // The target pixels whose centres fall inside the rectangle.
  const int x0 = Whole(std::ceil(q.x - 0.5), c.x, c.x + c.w);
  const int x1 = Whole(std::ceil(q.x + q.w - 0.5), c.x, c.x + c.w);
  const int y0 = Whole(std::ceil(q.y - 0.5), c.y, c.y + c.h);
  const int y1 = Whole(std::ceil(q.y + q.h - 0.5), c.y, c.y + c.h);
  if (x0 >= x1 || y0 >= y1) return;
  const double kx = src.w / static_cast<double>(q.w), ky = src.h / static_cast<double>(q.h);
  // Kept from draw to draw on each thread: a frame draws hundreds of pictures and dots.
  thread_local std::vector<int> cols;
  cols.resize(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x)
    cols[static_cast<size_t>(x - x0)] =
        std::clamp(static_cast<int>((x + 0.5 - q.x) * kx), 0, src.w - 1);
  std::optional<TintTables> tables;
  if (kTinted) tables.emplace(t, plain);
  const int* const colsEnd = cols.data() + cols.size();
  // A picture written as it is, unscaled, row by row: its own alpha with it, or into a screen
  // without alpha.
  const bool rows = !kTinted && !blend && (kAlpha || !dst.alpha) && inside.empty() &&
                    cols.back() - cols.front() == x1 - x0 - 1;
  std::vector<float> crossings;
  for (int y = y0; y < y1; ++y) {
    int sy = std::clamp(static_cast<int>((y + 0.5 - q.y) * ky), 0, src.h - 1);
    if (q.flipV) sy = src.h - 1 - sy;
    const uint32_t* s = Row(src, sy);
    uint32_t* row = Row(dst, y) + x0;
    if (rows) {
      std::memcpy(row, s + cols.front(), static_cast<size_t>(x1 - x0) * 4);
      continue;
    }
    if (inside.empty()) {
      Run<kAlpha, kTinted>(s, row, cols.data(), colsEnd, tables ? &*tables : nullptr, blend, t);
      continue;
    }
    // Inside the polygon: between pairs of the edges crossing the row's centre line.
    crossings.clear();
    const float cy = static_cast<float>(y) + 0.5f;
    for (size_t i = 0; i < inside.size(); ++i) {
      const Point& a = inside[i];
      const Point& b = inside[(i + 1) % inside.size()];
      if ((a.y <= cy) != (b.y <= cy))
        crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int from = Whole(std::ceil(crossings[i] - 0.5), x0, x1);
      const int to = Whole(std::ceil(crossings[i + 1] - 0.5), x0, x1);
      if (from < to)
        Run<kAlpha, kTinted>(s, row + (from - x0), cols.data() + (from - x0),
                             cols.data() + (to - x0), tables ? &*tables : nullptr, blend, t);
    }
  }
}

// Turned: each target pixel maps back into the source, sampled from the four pixels about
// it weighted by their alpha (so the see-through border lends no colour), and blended.
void Turned(const Pixels& src, const Pixels& dst, Box c, const Quad& q, Rgba t) {
  const double rad = q.angle * std::numbers::pi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const double cx = q.x + q.w / 2.0, cy = q.y + q.h / 2.0;
  // The rectangle's corners bound what it covers.
  const double hw = q.w / 2.0, hh = q.h / 2.0;
  const double ex = std::fabs(hw * cs) + std::fabs(hh * sn);
  const double ey = std::fabs(hw * sn) + std::fabs(hh * cs);
  const int bx0 = Whole(std::floor(cx - ex), c.x, c.x + c.w);
  const int bx1 = Whole(std::ceil(cx + ex), c.x, c.x + c.w);
  const int by0 = Whole(std::floor(cy - ey), c.y, c.y + c.h);
  const int by1 = Whole(std::ceil(cy + ey), c.y, c.y + c.h);
  if (bx0 >= bx1 || by0 >= by1) return;
  // The sampling point in source pixels, less half a pixel: fx = A·x + B·y + C, fy likewise.
  const double kx = src.w / static_cast<double>(q.w), ky = src.h / static_cast<double>(q.h);
  const double fv = q.flipV ? -1.0 : 1.0;
  const double A = kx * cs, B = kx * sn, D = -fv * ky * sn, E = fv * ky * cs;
  const double C = kx * (hw - cs * (cx - 0.5) - sn * (cy - 0.5)) - 0.5;
  const double F = (q.flipV ? src.h : 0) + fv * ky * (hh + sn * (cx - 0.5) - cs * (cy - 0.5)) - 0.5;
  // Along a row the point moves in steps of 1/65536 of a pixel.
  constexpr double kOne = 65536.0;
  const int32_t stepX = static_cast<int32_t>(std::lround(A * kOne));
  const int32_t stepY = static_cast<int32_t>(std::lround(D * kOne));
  const uint32_t alphaMask = src.alpha ? 0 : 0xff000000u;
  const uint64_t tr = t.r, tg = t.g, tb = t.b, ta = t.a;
  // Along a row, the span where the point is within a pixel of the source.
  auto span = [](double f0, double df, double hi, double& lo, double& up) {
    if (std::fabs(df) < 1e-12) {
      if (f0 <= -1 || f0 >= hi) up = lo - 1;
      return;
    }
    double a = (-1 - f0) / df, b = (hi - f0) / df;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    up = std::min(up, b);
  };
  auto at = [&](int x, int y) -> uint32_t {
    if (x < 0 || y < 0 || x >= src.w || y >= src.h) return 0;
    return Row(src, y)[x] | alphaMask;
  };
  for (int y = by0; y < by1; ++y) {
    const double fx0 = B * y + C, fy0 = E * y + F;
    double lo = bx0, up = bx1 - 1;
    span(fx0, A, src.w, lo, up);
    span(fy0, D, src.h, lo, up);
    if (lo > up) continue;
    const int x0 = Whole(std::floor(lo), bx0, bx1 - 1);
    const int x1 = Whole(std::ceil(up), bx0, bx1 - 1);
    int32_t fx = static_cast<int32_t>(std::floor((fx0 + A * x0) * kOne));
    int32_t fy = static_cast<int32_t>(std::floor((fy0 + D * x0) * kOne));
    uint32_t* d = Row(dst, y) + x0;
    for (int x = x0; x <= x1; ++x, ++d, fx += stepX, fy += stepY) {
      const int sx = fx >> 16, sy = fy >> 16;
      uint32_t p00, p01, p10, p11;
      if (sx >= 0 && sy >= 0 && sx + 1 < src.w && sy + 1 < src.h) {
        const uint32_t* r0 = Row(src, sy) + sx;
        const uint32_t* r1 = Row(src, sy + 1) + sx;
        p00 = r0[0] | alphaMask;
        p01 = r0[1] | alphaMask;
        p10 = r1[0] | alphaMask;
        p11 = r1[1] | alphaMask;
      } else {
        p00 = at(sx, sy);
        p01 = at(sx + 1, sy);
        p10 = at(sx, sy + 1);
        p11 = at(sx + 1, sy + 1);
      }
      if (((p00 | p01 | p10 | p11) >> 24) == 0) continue;  // see-through all about
      // Weights of the four, in 256ths.
      const uint32_t wx = (static_cast<uint32_t>(fx) >> 8) & 255;
      const uint32_t wy = (static_cast<uint32_t>(fy) >> 8) & 255;
      const uint32_t w11 = (wx * wy) >> 8, w01 = wx - w11, w10 = wy - w11;
      const uint32_t w00 = 256 - wx - wy + w11;
      uint32_t sa = 0, sr = 0, sg = 0, sb = 0;  // alpha·256, colour·alpha·256
      auto add = [&](uint32_t p, uint32_t w) {
        const uint32_t aw = (p >> 24) * w;
        sa += aw;
        sr += ((p >> 16) & 255) * aw;
        sg += ((p >> 8) & 255) * aw;
        sb += (p & 255) * aw;
      };
      add(p00, w00);
      add(p01, w01);
      add(p10, w10);
      add(p11, w11);
      // Tinted, back to bytes: alpha over 256·255, premultiplied colour over 256·255·255·255.
      const uint32_t a = static_cast<uint32_t>((sa * ta * 257 + (1u << 23)) >> 24);
      if (a == 0) continue;
      constexpr uint64_t kColour = 256ull * 255 * 255 * 255;
      const uint32_t r = static_cast<uint32_t>((sr * tr * ta + kColour / 2) / kColour);
      const uint32_t g = static_cast<uint32_t>((sg * tg * ta + kColour / 2) / kColour);
      const uint32_t b = static_cast<uint32_t>((sb * tb * ta + kColour / 2) / kColour);
      const uint32_t o = *d, k = 255 - a;
      *d = (a + Mul(o >> 24, k)) << 24 | std::min(255u, r + Mul((o >> 16) & 255, k)) << 16 |
           std::min(255u, g + Mul((o >> 8) & 255, k)) << 8 | std::min(255u, b + Mul(o & 255, k));
    }
  }
}

}  // namespace

void Draw(const Pixels& src, const Pixels& dst, Box clip, const Quad& q, Rgba tint, bool blend,
          const Rgba* plain, std::span<const Point> inside) {
  if (!src.data || !dst.data || src.w <= 0 || src.h <= 0 || !(q.w >= 0.5f) || !(q.h >= 0.5f) ||
      !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.w) || !std::isfinite(q.h) ||
      !std::isfinite(q.angle))
    return;
  const bool upright = std::fmod(q.angle, 360.0) == 0;
  if (!upright) plain = nullptr;
  if (plain) blend = false;
  if (tint.a == 0 && blend) return;
  const Box c = Within(dst, clip);
  if (c.w == 0 || c.h == 0) return;
  if (!upright) {
    Turned(src, dst, c, q, tint);
    return;
  }
  const bool tinted = plain || tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  if (src.alpha)
    tinted ? Upright<true, true>(src, dst, c, q, tint, blend, plain, inside)
           : Upright<true, false>(src, dst, c, q, tint, blend, plain, inside);
  else
    tinted ? Upright<false, true>(src, dst, c, q, tint, blend, plain, inside)
           : Upright<false, false>(src, dst, c, q, tint, blend, plain, inside);
}

void Fill(const Pixels& dst, Box clip, Box r, Rgba colour) {
  const Box c = Within(dst, clip);
  const int x0 = std::max(c.x, r.x), x1 = std::min(c.x + c.w, r.x + r.w);
  const int y0 = std::max(c.y, r.y), y1 = std::min(c.y + c.h, r.y + r.h);
  if (!dst.data || x0 >= x1 || y0 >= y1 || colour.a == 0) return;
  const uint32_t a = colour.a, k = 255 - a;
  if (a == 255) {
    const uint32_t p = 0xff000000u | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
    for (int y = y0; y < y1; ++y) std::fill(Row(dst, y) + x0, Row(dst, y) + x1, p);
    return;
  }
  // The colour's share, and what is there times what is left.
  const uint32_t rb = (uint32_t(colour.r) << 16 | colour.b) * a;
  for (int y = y0; y < y1; ++y) {
    uint32_t* d = Row(dst, y);
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at a time, as the pixel at a time loop below.
    const __m128i zero = _mm_setzero_si128();
    const __m128i paint = _mm_set_epi16(static_cast<short>(a), colour.r, colour.g, colour.b,
                                        static_cast<short>(a), colour.r, colour.g, colour.b);
    for (; x + 4 <= x1; x += 4) {
      auto* out = reinterpret_cast<__m128i*>(d + x);
      const __m128i o = _mm_loadu_si128(out);
      _mm_storeu_si128(out, _mm_packus_epi16(Over(paint, _mm_unpacklo_epi8(o, zero)),
                                             Over(paint, _mm_unpackhi_epi8(o, zero))));
    }
#endif
    for (; x < x1; ++x) {
      const uint32_t o = d[x];
      d[x] = (a + Mul(o >> 24, k)) << 24 | Div255Lanes(rb + (o & 0x00ff00ffu) * k) |
             Mix(colour.g, a, (o >> 8) & 255, k) << 8;
    }
  }
}

}  // namespace mikiri::soft
