#include "engine/ui/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/SpriteAtlas.h"

namespace engine {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
  float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  float r = std::min(a.x + a.width, b.x + b.width), d = std::min(a.y + a.height, b.y + b.height);
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, d - t)};
}

// Whole output pixels: edges that two rects share land on the same pixel, so slices and neighbours never
// leave a seam, and pictures are not blurred by a fractional offset.
SDL_FRect DrawContext::ToOutput(const Rect& r) const {
  float l = std::round(canvas_->ToOutputX(r.x)), t = std::round(canvas_->ToOutputY(r.y));
  float rr = std::round(canvas_->ToOutputX(r.x + r.width)), b = std::round(canvas_->ToOutputY(r.y + r.height));
  return {l, t, rr - l, b - t};
}

namespace {
uint64_t g_texturesMade = 0;
uint64_t g_wholeRequests = 0;
// The textures made lately: g_made[i] is the (g_madeBase + i)-th. A new texture may have the address of one
// that is gone, so draws of it count as changed in the next frame whatever they look like.
constexpr size_t kMadeKept = 1024;
std::vector<SDL_Texture*> g_made;
uint64_t g_madeBase = 0;

// Stretched copies of texture parts, for the software renderer: SDL stretches a scaled copy into a scratch
// surface on every draw and then blends that; a kept stretch is blended straight away. A part whose rows
// (columns) are alike is kept as a tile a few rows (columns) long, whatever the height (width) drawn.
struct Stretch {
  SDL_Renderer* renderer;
  SDL_Texture* source;
  int src[4];
  int w, h;
  SDL_Texture* texture;
  uint64_t used;
  // When the stretch is opaque and its rows (columns) are alike: the colour of each row (column) across it,
  // so that a tint without alpha draws it as fills (an opaque pixel blended is the pixel, tinted).
  std::vector<uint32_t> lines;
};
std::vector<Stretch> g_stretches;
unsigned g_stretchGeneration = 0;
uint64_t g_stretchClock = 0;
size_t g_stretchBytes = 0;
// Kept stretches not drawn for this many frames go.
constexpr int kStretchStrip = 256, kStretchTile = 128;  // rows (columns) alike; both
constexpr uint64_t kStretchIdleFrames = 300;

void DropStretch(size_t i) {
  if (g_stretchGeneration == RenderGeneration()) SDL_DestroyTexture(g_stretches[i].texture);
  g_stretchBytes -= static_cast<size_t>(g_stretches[i].w) * g_stretches[i].h * 4;
  g_stretches[i] = g_stretches.back();
  g_stretches.pop_back();
}

// The colour of each row (`byRow`) or column of the renderer's target, a `w` x `h` stretch, when every pixel
// is opaque and every row (column) is one colour; else nothing.
std::vector<uint32_t> LinesOf(SDL_Renderer* renderer, int w, int h, bool byRow) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return {};
  std::vector<uint32_t> lines(static_cast<size_t>(byRow ? h : w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
      uint32_t& line = lines[static_cast<size_t>(byRow ? y : x)];
      if ((p >> 24) != 0xFF) return {};
      if ((byRow ? x : y) == 0) line = p;
      else if (line != p) return {};
    }
  return lines;
}

// Stretches made under an earlier renderer went with it.
void ForgetStaleStretches() {
  if (g_stretchGeneration == RenderGeneration()) return;
  g_stretches.clear();
  g_stretchBytes = 0;
  g_stretchGeneration = RenderGeneration();
}
}  // namespace

PieceLook LookOf(SDL_Surface* surface, const SDL_Rect& r) {
  PieceLook look;
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_HasColorKey(surface) || r.w <= 0 ||
      r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > surface->w || r.y + r.h > surface->h)
    return look;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return look;
  auto at = [&](int x, int y) {
    uint32_t p;
    std::memcpy(&p, static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(r.y + y) * surface->pitch +
                        static_cast<ptrdiff_t>(r.x + x) * 4,
                sizeof p);
    return p;
  };
  bool rows = true, columns = true;
  for (int y = 0; y < r.h && (rows || columns); ++y)
    for (int x = 0; x < r.w && (rows || columns); ++x) {
      const uint32_t p = at(x, y);
      rows = rows && p == at(x, 0);
      columns = columns && p == at(0, y);
    }
  if (rows && columns) SDL_GetRGBA(at(0, 0), surface->format, &look.r, &look.g, &look.b, &look.a);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  look.alike = static_cast<uint8_t>((rows ? PieceLook::kRowsAlike : 0) | (columns ? PieceLook::kColumnsAlike : 0));
  return look;
}

Ink InkOf(SDL_Surface* surface) {
  Ink ink;
  if (!surface) return ink;
  ink.width = surface->w, ink.height = surface->h;
  ink.rect = {0, 0, surface->w, surface->h};
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_HasColorKey(surface) ||
      (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0))
    return ink;
  int l = surface->w, t = surface->h, r = -1, b = -1;
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t p;
      std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * 4, sizeof p);
      if ((p >> 24) == 0) continue;
      l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  ink.rect = r < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{l, t, r - l + 1, b - t + 1};
  return ink;
}

size_t DrawContext::KeptStretchBytes() { return g_stretchBytes; }

void NoteTextureMade(SDL_Texture* texture) {
  ++g_texturesMade;
  if (!texture) {
    ++g_wholeRequests;
    return;
  }
  // A new texture may have the address of one that is gone: what was stretched from that one is stale.
  ForgetStaleStretches();
  for (size_t i = g_stretches.size(); i-- > 0;)
    if (g_stretches[i].source == texture) DropStretch(i);
  if (g_made.size() == kMadeKept) {
    g_made.erase(g_made.begin(), g_made.begin() + kMadeKept / 2);
    g_madeBase += kMadeKept / 2;
  }
  g_made.push_back(texture);
}
uint64_t TexturesMade() { return g_texturesMade; }

void DrawContext::Begin(SDL_Renderer* renderer, const Canvas& canvas, bool keepsPicture) {
  renderer_ = renderer;
  keepsPicture_ = keepsPicture;
  canvas_ = &canvas;
  clips_.clear();
  alphas_.clear();
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  clips_.push_back({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight});
  alphas_.push_back(1.0f);
  xforms_.clear();
  xforms_.push_back(Xform{});
  ApplyClip();
}

void DrawContext::PushRotation(float degrees, Vector2 pivot) {
  const Xform& x = xforms_.back();
  float rad = degrees * static_cast<float>(M_PI) / 180.0f;
  float c = std::cos(rad), s = std::sin(rad);
  // x ∘ (rotation about the pivot): p -> R (Rθ (p - pivot) + pivot) + t.
  Xform n;
  n.c = x.c * c - x.s * s;
  n.s = x.s * c + x.c * s;
  Vector2 shifted{pivot.x - (c * pivot.x - s * pivot.y), pivot.y - (s * pivot.x + c * pivot.y)};
  n.tx = x.c * shifted.x - x.s * shifted.y + x.tx;
  n.ty = x.s * shifted.x + x.c * shifted.y + x.ty;
  n.angle = x.angle + degrees;
  n.identity = std::abs(n.s) < 1e-6f && n.c > 0 && std::abs(n.tx) < 1e-4f && std::abs(n.ty) < 1e-4f;
  xforms_.push_back(n);
}

void DrawContext::PopRotation() {
  if (xforms_.size() > 1) xforms_.pop_back();
}

void DrawContext::Place(Command& cmd) const {
  const Xform& x = xforms_.back();
  if (x.identity) return;
  if (std::abs(x.s) < 1e-6f && x.c > 0) {  // the turns cancel out: only a shift is left
    cmd.dst[0] += x.tx * canvas_->Scale();
    cmd.dst[1] += x.ty * canvas_->Scale();
    return;
  }
  // The fixed point of p -> R p + t is the centre of the whole turn.
  float a = 1 - x.c, b = x.s, det = a * a + b * b;
  Vector2 centre{(a * x.tx - b * x.ty) / det, (b * x.tx + a * x.ty) / det};
  cmd.rotated = true;
  cmd.angle = std::fmod(x.angle, 360.0f);
  cmd.center[0] = canvas_->ToOutputX(centre.x) - cmd.dst[0];
  cmd.center[1] = canvas_->ToOutputY(centre.y) - cmd.dst[1];
}

void DrawContext::PushGeometryQuad(const Rect& dst, Command& c) {
  const Xform& x = xforms_.back();
  c.kind = Command::Geometry;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  const Vector2 corners[4] = {{dst.x, dst.y}, {dst.x + dst.width, dst.y}, {dst.x + dst.width, dst.y + dst.height},
                              {dst.x, dst.y + dst.height}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vector2 p = x.Apply(corners[i]);
    vertices_.push_back({canvas_->ToOutputX(p.x), canvas_->ToOutputY(p.y), uv[i][0], uv[i][1]});
  }
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
  c.vertexCount = 4;
  c.indexCount = 6;
  commands_.push_back(c);
}

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;

void Mix(uint64_t& h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
  return r;
}

// Whole pixels around a float box, one more on each side for the smear of linear scaling.
SDL_Rect Around(float l, float t, float r, float b) {
  int x0 = static_cast<int>(std::floor(l)) - 1, y0 = static_cast<int>(std::floor(t)) - 1;
  int x1 = static_cast<int>(std::ceil(r)) + 1, y1 = static_cast<int>(std::ceil(b)) + 1;
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Redrawing more than this share of the output in pieces costs more than drawing it whole.
constexpr double kMostOfTheOutput = 0.5;
constexpr size_t kMaxDamageRects = 8;
// More new textures than this in one frame (a page of text) and the whole output is drawn.
constexpr uint64_t kMaxFreshTextures = 64;

}  // namespace

uint64_t DrawContext::FrameKey() const {
  uint64_t h = kFnvOffset;
  int out[3] = {canvas_->OutputWidth(), canvas_->OutputHeight(), static_cast<int>(RenderGeneration())};
  Mix(h, out, sizeof out);
  Mix(h, &g_wholeRequests, sizeof g_wholeRequests);
  return h | 1;  // never 0, which means "draw whole"
}

namespace {

// One word into a running signature through murmur's 64-bit finaliser (a bijection whose every output bit
// depends on every input bit): a draw that differs in any one word from the frame before never signs alike,
// and eight bytes cost what FNV spent on one.
inline void MixWord(uint64_t& h, uint64_t w) {
  uint64_t x = h ^ w;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  h = x;
}

inline uint64_t Pair(uint32_t lo, uint32_t hi) { return uint64_t{lo} | (uint64_t{hi} << 32); }
template <class T>
inline uint32_t Bits(T v) {
  static_assert(sizeof(T) == 4);
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

// Any bytes, eight at a time (the tail zero-padded).
void MixBytes(uint64_t& h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    MixWord(h, w);
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    MixWord(h, w);
  }
}

}  // namespace

uint64_t DrawContext::Signature(const Command& c) const {
  uint64_t h = kFnvOffset;
  const uint32_t rgba = uint32_t{c.r} | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16) | (uint32_t{c.a} << 24);
  MixWord(h, Pair(uint32_t{c.kind} | (uint32_t{c.hasSrc} << 8) | (uint32_t{c.rotated} << 16), rgba));
  MixWord(h, reinterpret_cast<uintptr_t>(c.texture));
  MixWord(h, Pair(Bits(c.src[0]), Bits(c.src[1])));
  MixWord(h, Pair(Bits(c.src[2]), Bits(c.src[3])));
  MixWord(h, Pair(Bits(c.dst[0]), Bits(c.dst[1])));
  MixWord(h, Pair(Bits(c.dst[2]), Bits(c.dst[3])));
  MixWord(h, Pair(Bits(c.clip[0]), Bits(c.clip[1])));
  MixWord(h, Pair(Bits(c.clip[2]), Bits(c.clip[3])));
  MixWord(h, Pair(Bits(c.angle), Bits(c.center[0])));
  MixWord(h, Bits(c.center[1]));
  if (c.kind == Command::Geometry) {
    MixBytes(h, vertices_.data() + c.firstVertex, c.vertexCount * sizeof(Vertex));
    MixBytes(h, indices_.data() + c.firstIndex, c.indexCount * sizeof(int));
  }
  return h;
}

SDL_Rect DrawContext::Bounds(const Command& c) const {
  SDL_Rect clip{c.clip[0], c.clip[1], c.clip[2], c.clip[3]};
  float l = c.dst[0], t = c.dst[1], r = c.dst[0] + c.dst[2], b = c.dst[1] + c.dst[3];
  if (c.kind == Command::Geometry) {
    l = t = 1e30f;
    r = b = -1e30f;
    for (uint32_t i = 0; i < c.vertexCount; ++i) {
      const Vertex& v = vertices_[c.firstVertex + i];
      l = std::min(l, v.x), t = std::min(t, v.y), r = std::max(r, v.x), b = std::max(b, v.y);
    }
  } else if (c.rotated) {
    float rad = c.angle * static_cast<float>(M_PI) / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    float cx = c.dst[0] + c.center[0], cy = c.dst[1] + c.center[1];
    const float xs[2] = {c.dst[0], c.dst[0] + c.dst[2]}, ys[2] = {c.dst[1], c.dst[1] + c.dst[3]};
    l = t = 1e30f;
    r = b = -1e30f;
    for (float x : xs)
      for (float y : ys) {
        float px = cx + (x - cx) * cs - (y - cy) * sn, py = cy + (x - cx) * sn + (y - cy) * cs;
        l = std::min(l, px), t = std::min(t, py), r = std::max(r, px), b = std::max(b, py);
      }
  }
  if (!(r > l) || !(b > t)) return {0, 0, 0, 0};
  return Meet(Around(l, t, r, b), clip);
}

bool DrawContext::IsFresh(SDL_Texture* texture) const {
  if (!texture) return false;
  for (uint64_t k = madeSeen_; k < g_madeBase + g_made.size(); ++k)
    if (g_made[k - g_madeBase] == texture) return true;
  return false;
}

bool DrawContext::FindDamage() {
  damage_.clear();
  if (madeSeen_ < g_madeBase || g_madeBase + g_made.size() - madeSeen_ > kMaxFreshTextures) return false;
  // Draws found in both frames (by signature, in each frame's order) are matched; the rest changed.
  auto sortIndexed = [](const std::vector<uint64_t>& sigs, std::vector<std::pair<uint64_t, uint32_t>>& out) {
    out.clear();
    for (uint32_t i = 0; i < sigs.size(); ++i) out.emplace_back(sigs[i], i);
    std::sort(out.begin(), out.end());
  };
  sortIndexed(sigs_, sortedNew_);
  sortIndexed(lastSigs_, sortedOld_);
  matchedNew_.assign(sigs_.size(), 0);
  matchedOld_.assign(lastSigs_.size(), 0);
  for (size_t i = 0, j = 0; i < sortedNew_.size() && j < sortedOld_.size();) {
    if (sortedNew_[i].first < sortedOld_[j].first) {
      ++i;
    } else if (sortedOld_[j].first < sortedNew_[i].first) {
      ++j;
    } else {
      matchedNew_[sortedNew_[i++].second] = 1;
      matchedOld_[sortedOld_[j++].second] = 1;
    }
  }
  // A pixel outside every changed draw is covered by matched draws only; it comes out the same if they
  // keep their order. If they do not, the whole output is drawn.
  for (size_t i = 0, j = 0;; ++i, ++j) {
    while (i < sigs_.size() && !matchedNew_[i]) ++i;
    while (j < lastSigs_.size() && !matchedOld_[j]) ++j;
    if (i == sigs_.size() || j == lastSigs_.size()) {
      if (i != sigs_.size() || j != lastSigs_.size()) return false;
      break;
    }
    if (sigs_[i] != lastSigs_[j]) return false;
  }
  auto add = [this](SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Rects that meet become one, so no pixel is drawn twice in a frame.
    for (size_t k = 0; k < damage_.size();) {
      if (SDL_HasIntersection(&damage_[k], &r)) {
        SDL_UnionRect(&damage_[k], &r, &r);
        damage_[k] = damage_.back();
        damage_.pop_back();
        k = 0;
      } else {
        ++k;
      }
    }
    damage_.push_back(r);
  };
  for (size_t i = 0; i < sigs_.size(); ++i)
    if (!matchedNew_[i] || IsFresh(commands_[i].texture)) add(bounds_[i]);
  for (size_t j = 0; j < lastSigs_.size(); ++j)
    if (!matchedOld_[j] || IsFresh(lastTextures_[j])) add(lastBounds_[j]);
  while (damage_.size() > kMaxDamageRects) {
    SDL_Rect last = damage_.back();
    damage_.pop_back();
    SDL_UnionRect(&damage_.back(), &last, &last);
    damage_.pop_back();
    add(last);
  }
  double area = 0;
  for (const SDL_Rect& r : damage_) area += static_cast<double>(r.w) * r.h;
  return area <= kMostOfTheOutput * canvas_->OutputWidth() * canvas_->OutputHeight();
}

bool DrawContext::Software() {
  if (probed_ != renderer_ || probedGeneration_ != RenderGeneration()) {
    probed_ = renderer_;
    probedGeneration_ = RenderGeneration();
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
  }
  return shortcuts_ && software_;
}

bool DrawContext::SoftwareTarget() {
  if (SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_) != 0) outputW_ = outputH_ = 0;
  return Software() && outputW_ > 0 && outputH_ > 0;
}

SDL_Rect DrawContext::OpaqueFillArea(const Command& c, const SDL_Rect& area) const {
  if (c.kind != Command::Fill || c.a != 255) return {0, 0, 0, 0};
  // As the software renderer places a fill: whole pixels, at least one, inside the clip.
  SDL_Rect r{static_cast<int>(c.dst[0]), static_cast<int>(c.dst[1]), std::max(static_cast<int>(c.dst[2]), 1),
             std::max(static_cast<int>(c.dst[3]), 1)};
  r = Meet(r, SDL_Rect{c.clip[0], c.clip[1], c.clip[2], c.clip[3]});
  return Meet(r, area);
}

void DrawContext::FillUncovered(size_t k, const SDL_Rect& clip, const SDL_Rect& area, size_t end) {
  const Command& c = commands_[k];
  const SDL_Rect mine = Meet(OpaqueFillArea(c, area), clip);
  if (mine.w <= 0 || mine.h <= 0) return;
  // A later opaque fill across the whole width (or height) of this one paints its band over whatever is
  // drawn there in between; the band need not be filled now.
  SDL_Rect parts[2] = {mine, {0, 0, 0, 0}};
  long best = static_cast<long>(mine.w) * mine.h;
  for (size_t j = k + 1; j < end; ++j) {
    const SDL_Rect later = OpaqueFillArea(commands_[j], area);
    if (later.w <= 0 || later.h <= 0) continue;
    SDL_Rect a{0, 0, 0, 0}, b{0, 0, 0, 0};
    if (later.x <= mine.x && later.x + later.w >= mine.x + mine.w) {
      a = {mine.x, mine.y, mine.w, std::min(later.y, mine.y + mine.h) - mine.y};
      const int below = std::max(later.y + later.h, mine.y);
      b = {mine.x, below, mine.w, mine.y + mine.h - below};
    } else if (later.y <= mine.y && later.y + later.h >= mine.y + mine.h) {
      a = {mine.x, mine.y, std::min(later.x, mine.x + mine.w) - mine.x, mine.h};
      const int right = std::max(later.x + later.w, mine.x);
      b = {right, mine.y, mine.x + mine.w - right, mine.h};
    } else {
      continue;
    }
    const long left = static_cast<long>(std::max(a.w, 0)) * std::max(a.h, 0) +
                      static_cast<long>(std::max(b.w, 0)) * std::max(b.h, 0);
    if (left < best) {
      best = left;
      parts[0] = a, parts[1] = b;
    }
  }
  if (parts[0].w != mine.w || parts[0].h != mine.h) ++shortcutsTaken_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  for (const SDL_Rect& part : parts) {
    if (part.w <= 0 || part.h <= 0) continue;
    SDL_RenderSetClipRect(renderer_, &part);
    SDL_RenderFillRect(renderer_, &part);
  }
}

bool DrawContext::CopyScaledExactly(const Command& c, const SDL_Rect& clip) {
  if (c.kind != Command::Copy || c.rotated) return false;
  Uint32 format = 0;
  int tw = 0, th = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0 || SDL_GetTextureBlendMode(c.texture, &mode) != 0)
    return false;
  if (format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Rect src{0, 0, tw, th};
  if (c.hasSrc) src = Meet(SDL_Rect{c.src[0], c.src[1], c.src[2], c.src[3]}, src);
  const SDL_Rect dst{static_cast<int>(c.dst[0]), static_cast<int>(c.dst[1]), static_cast<int>(c.dst[2]),
                     static_cast<int>(c.dst[3])};
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || (src.w == dst.w && src.h == dst.h)) return false;
  // SDL stretches the whole part to the whole dst and blends that, clipped (or, for a dst inside the output
  // but cut by the clip, stretches only the part it keeps: that it must draw itself).
  const SDL_Rect shown = Meet(clip, SDL_Rect{0, 0, outputW_, outputH_});
  const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= outputW_ && dst.y + dst.h <= outputH_;
  const SDL_Rect kept = Meet(shown, dst);
  if (inside && !SDL_RectEquals(&kept, &dst)) return false;
  const PieceLook& look = c.look;
  const bool oneColour = look.alike == (PieceLook::kRowsAlike | PieceLook::kColumnsAlike);
  if (oneColour && look.a == 255 && c.a == 255 && mode == SDL_BLENDMODE_BLEND) {
    // An opaque colour blended is that colour (tinted as SDL tints: channel * tint / 255).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(look.r * c.r / 255), static_cast<uint8_t>(look.g * c.g / 255),
                           static_cast<uint8_t>(look.b * c.b / 255), 255);
    SDL_RenderFillRect(renderer_, &dst);
    ++shortcutsTaken_;
    return true;
  }
  // A piece whose rows (columns) are alike stretches to rows (columns) that are alike: it is kept as one tile
  // of a few rows (columns) whatever the height (width), and drawn in tiles.
  const bool oneWay = look.alike != (PieceLook::kRowsAlike | PieceLook::kColumnsAlike);
  const int tile = oneWay ? kStretchStrip : kStretchTile;
  const int w = (look.alike & PieceLook::kColumnsAlike) ? tile : dst.w;
  const int h = (look.alike & PieceLook::kRowsAlike) ? tile : dst.h;
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  const size_t budget = static_cast<size_t>(outputW_) * outputH_;  // a quarter of a screenful (4 bytes a pixel)
  if (bytes > budget / 2) return false;
  ForgetStaleStretches();
  Stretch* stretch = nullptr;
  for (Stretch& s : g_stretches)
    if (s.renderer == renderer_ && s.source == c.texture && s.w == w && s.h == h && s.src[0] == src.x &&
        s.src[1] == src.y && s.src[2] == src.w && s.src[3] == src.h) {
      stretch = &s;
      break;
    }
  if (!stretch) {
    while (!g_stretches.empty() && g_stretchBytes + bytes > budget) {
      size_t oldest = 0;
      for (size_t i = 1; i < g_stretches.size(); ++i)
        if (g_stretches[i].used < g_stretches[oldest].used) oldest = i;
      DropStretch(oldest);
    }
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return false;
    // The stretch SDL itself makes: the part alone (no blending, no tint) linearly scaled to the whole size.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.texture, 255);
    const SDL_Rect all{0, 0, w, h};
    const bool ok = SDL_SetRenderTarget(renderer_, made) == 0 && SDL_RenderSetClipRect(renderer_, nullptr) == 0 &&
                    SDL_RenderCopy(renderer_, c.texture, &src, &all) == 0;
    SDL_SetTextureBlendMode(c.texture, mode);
    SDL_SetTextureBlendMode(made, mode);
    if (!ok) {
      SDL_SetRenderTarget(renderer_, target);
      SDL_RenderSetClipRect(renderer_, &clip);
      SDL_DestroyTexture(made);
      return false;
    }
    std::vector<uint32_t> lines;
    if (look.alike == PieceLook::kRowsAlike || look.alike == PieceLook::kColumnsAlike)
      lines = LinesOf(renderer_, w, h, look.alike == PieceLook::kColumnsAlike);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, &clip);
    g_stretches.push_back({renderer_, c.texture, {src.x, src.y, src.w, src.h}, w, h, made, g_stretchClock,
                           std::move(lines)});
    g_stretchBytes += bytes;
    stretch = &g_stretches.back();
  }
  stretch->used = g_stretchClock;
  if (!stretch->lines.empty() && c.a == 255 && (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE)) {
    // Each row (column) is one opaque colour: runs of a colour are fills of it, tinted as SDL tints.
    const bool byRow = (look.alike & PieceLook::kColumnsAlike) != 0;
    const int n = byRow ? dst.h : dst.w;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (int i = 0; i < n;) {
      const uint32_t p = stretch->lines[static_cast<size_t>(i)];
      int j = i + 1;
      while (j < n && stretch->lines[static_cast<size_t>(j)] == p) ++j;
      const SDL_Rect run = byRow ? SDL_Rect{dst.x, dst.y + i, dst.w, j - i} : SDL_Rect{dst.x + i, dst.y, j - i, dst.h};
      if (SDL_HasIntersection(&run, &shown)) {
        SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(((p >> 16) & 0xFF) * c.r / 255),
                               static_cast<uint8_t>(((p >> 8) & 0xFF) * c.g / 255),
                               static_cast<uint8_t>((p & 0xFF) * c.b / 255), 255);
        SDL_RenderFillRect(renderer_, &run);
      }
      i = j;
    }
    ++shortcutsTaken_;
    return true;
  }
  SDL_SetTextureColorMod(stretch->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(stretch->texture, c.a);
  for (int y = 0; y < dst.h; y += h)
    for (int x = 0; x < dst.w; x += w) {
      const SDL_Rect part{0, 0, std::min(w, dst.w - x), std::min(h, dst.h - y)};
      const SDL_Rect to{dst.x + x, dst.y + y, part.w, part.h};
      if (SDL_HasIntersection(&to, &shown)) SDL_RenderCopy(renderer_, stretch->texture, &part, &to);
    }
  ++shortcutsTaken_;
  return true;
}

size_t DrawContext::FirstChangeIn(const SDL_Rect& area, uint64_t& below) const {
  below = kFnvOffset;
  for (size_t k = 0; k < commands_.size(); ++k) {
    if (!SDL_HasIntersection(&bounds_[k], &area)) continue;
    if (!matchedNew_[k]) return k;
    MixWord(below, sigs_[k]);
  }
  return commands_.size();
}

DrawContext::Backdrop* DrawContext::FindBackdrop(const SDL_Rect& area, uint64_t below) {
  for (Backdrop& b : backdrops_)
    if (b.below == below && SDL_RectEquals(&b.area, &area)) return &b;
  return nullptr;
}

size_t DrawContext::BackdropPixels() const {
  size_t n = 0;
  for (const Backdrop& b : backdrops_) n += static_cast<size_t>(b.area.w) * b.area.h;
  return n;
}

bool DrawContext::KeepBackdrop(const SDL_Rect& area, uint64_t below) {
  // At most a quarter of the output, like the kept stretches.
  if (BackdropPixels() + static_cast<size_t>(area.w) * area.h > static_cast<size_t>(outputW_) * outputH_ / 4)
    return false;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
  if (!texture) return false;
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(texture);
  }
  if (!ok || SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) != 0) {
    SDL_DestroyTexture(texture);
    return false;
  }
  backdrops_.push_back({area, below, texture, true});
  return true;
}

void DrawContext::DropBackdrops(bool all) {
  const bool alive = backdropRenderer_ == renderer_ && backdropGeneration_ == RenderGeneration();
  for (size_t i = backdrops_.size(); i-- > 0;) {
    if (!all && alive && backdrops_[i].used) {
      backdrops_[i].used = false;
      continue;
    }
    if (alive) SDL_DestroyTexture(backdrops_[i].texture);
    backdrops_[i] = backdrops_.back();
    backdrops_.pop_back();
  }
  if (!alive) backdrops_.clear();
  backdropRenderer_ = renderer_;
  backdropGeneration_ = RenderGeneration();
}

DrawContext::~DrawContext() {
  // Textures of a renderer that is gone went with it.
  if (backdropGeneration_ == RenderGeneration())
    for (Backdrop& b : backdrops_) SDL_DestroyTexture(b.texture);
}

void DrawContext::Execute(const SDL_Rect* area) {
  const bool exact = SoftwareTarget();
  const SDL_Rect whole{0, 0, outputW_, outputH_};
  const SDL_Rect bounds = area ? Meet(*area, whole) : whole;
  SDL_RenderSetClipRect(renderer_, area);
  // A rect that changed again where the draws beneath its first change did not starts from its backdrop; a
  // rect that changed in the last frame too keeps one (draws after the first change must not shorten the
  // fills before it, which the backdrop holds whole).
  size_t start = 0, keepAt = commands_.size();
  uint64_t below = 0;
  if (exact && area && backdropsOn_ && SDL_RectEquals(&bounds, area)) {
    const size_t first = FirstChangeIn(bounds, below);
    if (first > 0 && first < commands_.size()) {
      if (Backdrop* kept = FindBackdrop(bounds, below)) {
        kept->used = true;
        SDL_RenderCopy(renderer_, kept->texture, nullptr, &bounds);
        start = first;
        ++backdropsUsed_;
      } else if (std::find_if(lastDamage_.begin(), lastDamage_.end(), [&](const SDL_Rect& r) {
                   return SDL_RectEquals(&r, &bounds);
                 }) != lastDamage_.end()) {
        keepAt = first;
      }
    }
  }
  // The clear is left out where the first draw paints all of it opaquely.
  bool cleared = start > 0;
  if (exact && !cleared && !commands_.empty()) {
    const SDL_Rect first = OpaqueFillArea(commands_[0], bounds);
    cleared = SDL_RectEquals(&first, &bounds);
    shortcutsTaken_ += cleared;
  }
  if (!cleared) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (area) {  // RenderClear would ignore the clip
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, area);
    } else {
      SDL_RenderClear(renderer_);
    }
  }
  SDL_Vertex fan[72];
  for (size_t k = start; k < commands_.size(); ++k) {
    if (k == keepAt) {
      SDL_RenderSetClipRect(renderer_, &bounds);
      if (KeepBackdrop(bounds, below)) ++backdropsUsed_;
    }
    const Command& c = commands_[k];
    SDL_Rect clip{c.clip[0], c.clip[1], c.clip[2], c.clip[3]};
    if (area) {
      if (!SDL_HasIntersection(&bounds_[k], area)) continue;
      clip = Meet(clip, *area);
      if (clip.w <= 0 || clip.h <= 0) continue;
    }
    if (exact && c.kind == Command::Fill && c.a == 255) {
      FillUncovered(k, clip, bounds, k < keepAt ? keepAt : commands_.size());
      continue;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    if (exact && CopyScaledExactly(c, clip)) continue;
    SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
    if (c.kind == Command::Fill) {
      // An opaque fill needs no blending (much cheaper on the software renderer).
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
    } else if (c.kind == Command::Copy) {
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
      if (c.rotated) {
        SDL_FPoint centre{c.center[0], c.center[1]};
        SDL_RenderCopyExF(renderer_, c.texture, c.hasSrc ? &src : nullptr, &dst, c.angle, &centre, SDL_FLIP_NONE);
      } else {
        SDL_RenderCopyF(renderer_, c.texture, c.hasSrc ? &src : nullptr, &dst);
      }
    } else {
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      uint32_t n = std::min<uint32_t>(c.vertexCount, 72);
      for (uint32_t i = 0; i < n; ++i) {
        const Vertex& v = vertices_[c.firstVertex + i];
        fan[i] = SDL_Vertex{{v.x, v.y}, SDL_Color{c.r, c.g, c.b, c.a}, {v.u, v.v}};
      }
      SDL_RenderGeometry(renderer_, c.texture, fan, static_cast<int>(n), indices_.data() + c.firstIndex,
                         static_cast<int>(c.indexCount));
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool DrawContext::End(bool force) {
  drew_ = false;
  shortcutsTaken_ = 0;
  damage_.clear();
  if (!renderer_ || !canvas_) return false;
  sigs_.clear();
  for (const Command& c : commands_) sigs_.push_back(Signature(c));
  const uint64_t key = FrameKey();
  const bool sameFrame = key == lastKey_;
  const uint64_t made = g_madeBase + g_made.size();
  if (!force && sameFrame && made == madeSeen_ && sigs_ == lastSigs_) return false;
  backdropsUsed_ = 0;
  // Only a frame that draws needs where its draws land (for its damage and the next frame's).
  bounds_.clear();
  textures_.clear();
  for (const Command& c : commands_) {
    bounds_.push_back(Bounds(c));
    textures_.push_back(c.texture);
  }
  if (!force && sameFrame && keepsPicture_ && FindDamage()) {
    // A texture made since may have the address of one a backdrop shows.
    backdropsOn_ = made == madeSeen_;
    if (!backdropsOn_) DropBackdrops(true);
    for (const SDL_Rect& area : damage_) Execute(&area);
    DropBackdrops(false);
    lastDamage_ = damage_;
  } else {
    damage_.clear();
    DropBackdrops(true);
    lastDamage_.clear();
    Execute(nullptr);
  }
  drew_ = true;
  ++g_stretchClock;
  for (size_t i = g_stretches.size(); i-- > 0;)
    if (g_stretches[i].used + kStretchIdleFrames < g_stretchClock) DropStretch(i);
  lastKey_ = key;
  madeSeen_ = made;
  sigs_.swap(lastSigs_);
  bounds_.swap(lastBounds_);
  textures_.swap(lastTextures_);
  return true;
}

void DrawContext::PushClip(const Rect& rect) {
  clips_.push_back(Intersect(clips_.back(), rect));
  ApplyClip();
}

void DrawContext::PopClip() {
  if (clips_.size() > 1) clips_.pop_back();
  ApplyClip();
}

bool DrawContext::IsClippedAway(const Rect& rect) const {
  const Rect& c = clips_.back();
  if (!xforms_.empty() && !xforms_.back().identity) return IsEmpty(c);  // a turned rect may reach anywhere
  return IsEmpty(c) || rect.x >= (c.x + c.width) || (rect.x + rect.width) <= c.x || rect.y >= (c.y + c.height) || (rect.y + rect.height) <= c.y;
}

bool DrawContext::CanShow(const Rect& rect, const Color& tint) const {
  const float a = tint.a * alphas_.back();
  return renderer_ && !IsEmpty(rect) && !IsClippedAway(rect) && a > 0.0f && Byte(a) > 0;
}

void DrawContext::ApplyClip() {
  if (!renderer_ || !canvas_) return;
  const Rect& c = clips_.back();
  // Whole output pixels that the clip covers; an empty clip must still clip everything.
  int l = static_cast<int>(std::lround(canvas_->ToOutputX(c.x)));
  int t = static_cast<int>(std::lround(canvas_->ToOutputY(c.y)));
  int r = static_cast<int>(std::lround(canvas_->ToOutputX((c.x + c.width))));
  int b = static_cast<int>(std::lround(canvas_->ToOutputY((c.y + c.height))));
  SDL_Rect rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  if (rect.w == 0 || rect.h == 0) rect = {-10, -10, 1, 1};  // SDL treats an empty rect as "no clip"
  clip_[0] = rect.x, clip_[1] = rect.y, clip_[2] = rect.w, clip_[3] = rect.h;
}

void DrawContext::PushAlpha(float alpha, bool replace) {
  float a = std::clamp(alpha, 0.0f, 1.0f);
  alphas_.push_back(replace ? a : alphas_.back() * a);
}

void DrawContext::PopAlpha() {
  if (alphas_.size() > 1) alphas_.pop_back();
}

bool DrawContext::Prepare(const Color& tint, Command& c) const {
  float a = tint.a * alphas_.back();
  if (!(a > 0.0f) || IsEmpty(clips_.back())) return false;
  c.r = Byte(tint.r), c.g = Byte(tint.g), c.b = Byte(tint.b), c.a = Byte(a);
  if (c.a == 0) return false;
  for (int i = 0; i < 4; ++i) c.clip[i] = clip_[i];
  return true;
}

void DrawContext::DrawTexture(SDL_Texture* texture, const Rect* src, const Rect& dst, const Color& tint,
                              const Ink* ink) {
  if (!renderer_ || !texture || IsEmpty(dst) || IsClippedAway(dst)) return;
  Command c;
  c.kind = Command::Copy;
  c.texture = texture;
  if (!Prepare(tint, c)) return;
  SDL_FRect out = ToOutput(dst);
  if (out.w <= 0 || out.h <= 0) return;
  c.dst[0] = out.x, c.dst[1] = out.y, c.dst[2] = out.w, c.dst[3] = out.h;
  if (ink && !src && xforms_.back().identity && static_cast<int>(out.w) == ink->width &&
      static_cast<int>(out.h) == ink->height && Software()) {
    // Unscaled, a fully transparent pixel leaves what is under it: only the inked part is copied.
    const SDL_Rect& r = ink->rect;
    if (r.w <= 0 || r.h <= 0) return;
    c.hasSrc = true;
    c.src[0] = r.x, c.src[1] = r.y, c.src[2] = r.w, c.src[3] = r.h;
    c.dst[0] = out.x + static_cast<float>(r.x), c.dst[1] = out.y + static_cast<float>(r.y);
    c.dst[2] = static_cast<float>(r.w), c.dst[3] = static_cast<float>(r.h);
    commands_.push_back(c);
    return;
  }
  if (src) {
    c.hasSrc = true;
    c.src[0] = static_cast<int>(std::lround(src->x));
    c.src[1] = static_cast<int>(std::lround(src->y));
    c.src[2] = static_cast<int>(std::lround(src->width));
    c.src[3] = static_cast<int>(std::lround(src->height));
    if (c.src[2] <= 0 || c.src[3] <= 0) return;
  }
  Place(c);
  commands_.push_back(c);
}

void DrawContext::FillRect(const Rect& dst, const Color& tint) {
  if (!renderer_ || IsEmpty(dst) || IsClippedAway(dst)) return;
  Command c;
  c.kind = Command::Fill;
  if (!Prepare(tint, c)) return;
  if (!xforms_.back().identity) {
    PushGeometryQuad(dst, c);
    return;
  }
  SDL_FRect out = ToOutput(dst);
  if (out.w <= 0 || out.h <= 0) return;
  c.dst[0] = out.x, c.dst[1] = out.y, c.dst[2] = out.w, c.dst[3] = out.h;
  commands_.push_back(c);
}

void DrawContext::DrawSprite(Sprite& sprite, const Rect& dst, const Color& tint, bool preserveAspect) {
  Rect r = dst;
  if (preserveAspect && sprite.Width() > 0 && sprite.Height() > 0 && !IsEmpty(dst)) {
    float aspect = static_cast<float>(sprite.Width()) / sprite.Height();
    if (dst.width / dst.height > aspect) {
      r.width = dst.height * aspect;
      r.x = dst.x + (dst.width - r.width) * 0.5f;
    } else {
      r.height = dst.width / aspect;
      r.y = dst.y + (dst.height - r.height) * 0.5f;
    }
  }
  if (!CanShow(r, tint)) return;
  // An opaque picture tinted black is black where it lands: a fill, which needs none of its pixels (a picture
  // fading in from black, in its first frame).
  if (sprite.Opaque() && xforms_.back().identity && Byte(tint.r) == 0 && Byte(tint.g) == 0 && Byte(tint.b) == 0 &&
      Byte(tint.a * alphas_.back()) == 255) {
    FillRect(r, tint);
    return;
  }
  DrawTexture(sprite.Texture(renderer_), nullptr, r, tint);
}

void DrawContext::DrawSliced(Sprite& sprite, const Rect& dst, const Color& tint, bool fillCenter) {
  if (!sprite.HasBorder()) {
    DrawSprite(sprite, dst, tint, false);
    return;
  }
  if (!CanShow(dst, tint)) return;
  SDL_Texture* texture = sprite.Texture(renderer_);
  if (!texture) return;
  const float* b = sprite.Border();  // left, bottom, right, top
  float sl = b[0], sb = b[1], sr = b[2], st = b[3];
  // Destination borders equal the sprite's, shrunk together when the rect cannot hold them.
  float kx = (sl + sr) > dst.width ? dst.width / (sl + sr) : 1.0f;
  float ky = (st + sb) > dst.height ? dst.height / (st + sb) : 1.0f;
  float dl = sl * kx, dr = sr * kx, dt = st * ky, db = sb * ky;
  const float dstX[4] = {dst.x, dst.x + dl, (dst.x + dst.width) - dr, (dst.x + dst.width)};
  const float dstY[4] = {dst.y, dst.y + dt, (dst.y + dst.height) - db, (dst.y + dst.height)};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      const SDL_Rect part = sprite.SliceSource(row * 3 + col);
      Rect src{static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
               static_cast<float>(part.h)};
      Rect out{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      if (part.w <= 0 || part.h <= 0 || IsEmpty(out)) continue;
      const size_t before = commands_.size();
      DrawTexture(texture, &src, out, tint);
      if (commands_.size() > before) commands_.back().look = sprite.SliceLook(row * 3 + col);
    }
  }
}

void DrawContext::DrawFilled(Sprite& sprite, const Rect& dst, const Color& tint, FillMethod method, float amount,
                             int origin) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f || !CanShow(dst, tint)) return;
  SDL_Texture* texture = sprite.Texture(renderer_);
  if (!texture) return;
  float sw = static_cast<float>(sprite.Width()), sh = static_cast<float>(sprite.Height());
  if (method == FillMethod::Horizontal) {
    Rect src{origin == 1 ? sw * (1 - amount) : 0, 0, sw * amount, sh};
    Rect out{origin == 1 ? dst.x + dst.width * (1 - amount) : dst.x, dst.y, dst.width * amount, dst.height};
    DrawTexture(texture, &src, out, tint);
    return;
  }
  if (method == FillMethod::Vertical) {
    Rect src{0, origin == 1 ? 0 : sh * (1 - amount), sw, sh * amount};
    Rect out{dst.x, origin == 1 ? dst.y : dst.y + dst.height * (1 - amount), dst.width, dst.height * amount};
    DrawTexture(texture, &src, out, tint);
    return;
  }
  if (amount >= 1.0f) {
    DrawTexture(texture, nullptr, dst, tint);
    return;
  }
  Command c;
  c.kind = Command::Geometry;
  c.texture = texture;
  if (!Prepare(tint, c)) return;
  // A fan from the centre, clockwise from straight up, with the sweep cut on the rect's edge.
  constexpr int kSteps = 64;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  const Xform& x = xforms_.back();
  auto add = [&](float u, float v) {
    Vector2 p = x.Apply({dst.x + u * dst.width, dst.y + v * dst.height});
    vertices_.push_back({canvas_->ToOutputX(p.x), canvas_->ToOutputY(p.y), u, v});
  };
  add(0.5f, 0.5f);
  int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
  for (int k = 0; k <= steps; ++k) {
    float angle = 2.0f * static_cast<float>(M_PI) * amount * k / steps;
    float dx = std::sin(angle), dy = -std::cos(angle);
    float t = 0.5f / std::max(std::abs(dx), std::abs(dy));  // to the edge of the unit square
    add(0.5f + dx * t, 0.5f + dy * t);
  }
  c.vertexCount = static_cast<uint32_t>(vertices_.size()) - c.firstVertex;
  for (uint32_t k = 1; k + 1 < c.vertexCount; ++k) {
    indices_.push_back(0);
    indices_.push_back(static_cast<int>(k));
    indices_.push_back(static_cast<int>(k + 1));
  }
  c.indexCount = static_cast<uint32_t>(indices_.size()) - c.firstIndex;
  commands_.push_back(c);
}

}  // namespace engine
