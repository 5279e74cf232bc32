#include "engine/ui/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

void DrawContext::Begin(SDL_Renderer* renderer, const Canvas& canvas) {
  renderer_ = renderer;
  canvas_ = &canvas;
  clips_.clear();
  alphas_.clear();
  clips_.push_back({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight});
  alphas_.push_back(1.0f);
  drawCalls_ = 0;
  ApplyClip();
}

void DrawContext::End() {
  if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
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
  return IsEmpty(c) || rect.x >= (c.x + c.width) || (rect.x + rect.width) <= c.x || rect.y >= (c.y + c.height) || (rect.y + rect.height) <= c.y;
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
  SDL_RenderSetClipRect(renderer_, &rect);
}

void DrawContext::PushAlpha(float alpha, bool replace) {
  float a = std::clamp(alpha, 0.0f, 1.0f);
  alphas_.push_back(replace ? a : alphas_.back() * a);
}

void DrawContext::PopAlpha() {
  if (alphas_.size() > 1) alphas_.pop_back();
}

bool DrawContext::Prepare(SDL_Texture* texture, const Color& tint) {
  float a = tint.a * alphas_.back();
  if (!texture || !(a > 0.0f) || IsEmpty(clips_.back())) return false;
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(a));
  return true;
}

void DrawContext::DrawTexture(SDL_Texture* texture, const Rect* src, const Rect& dst, const Color& tint) {
  if (!renderer_ || IsEmpty(dst) || IsClippedAway(dst) || !Prepare(texture, tint)) return;
  SDL_FRect out = ToOutput(dst);
  if (out.w <= 0 || out.h <= 0) return;
  if (src) {
    SDL_Rect in{static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
                static_cast<int>(std::lround(src->width)), static_cast<int>(std::lround(src->height))};
    if (in.w <= 0 || in.h <= 0) return;
    SDL_RenderCopyF(renderer_, texture, &in, &out);
  } else {
    SDL_RenderCopyF(renderer_, texture, nullptr, &out);
  }
  ++drawCalls_;
}

void DrawContext::FillRect(const Rect& dst, const Color& tint) {
  float a = tint.a * alphas_.back();
  if (!renderer_ || IsEmpty(dst) || IsClippedAway(dst) || !(a > 0.0f)) return;
  SDL_SetRenderDrawColor(renderer_, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(a));
  SDL_FRect out = ToOutput(dst);
  SDL_RenderFillRectF(renderer_, &out);
  ++drawCalls_;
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
  DrawTexture(sprite.Texture(renderer_), nullptr, r, tint);
}

void DrawContext::DrawSliced(Sprite& sprite, const Rect& dst, const Color& tint, bool fillCenter) {
  if (!sprite.HasBorder()) {
    DrawSprite(sprite, dst, tint, false);
    return;
  }
  SDL_Texture* texture = sprite.Texture(renderer_);
  if (!texture || IsEmpty(dst) || IsClippedAway(dst)) return;
  const float* b = sprite.Border();  // left, bottom, right, top
  float sl = b[0], sb = b[1], sr = b[2], st = b[3];
  float sw = static_cast<float>(sprite.Width()), sh = static_cast<float>(sprite.Height());
  // Destination borders equal the sprite's, shrunk together when the rect cannot hold them.
  float kx = (sl + sr) > dst.width ? dst.width / (sl + sr) : 1.0f;
  float ky = (st + sb) > dst.height ? dst.height / (st + sb) : 1.0f;
  float dl = sl * kx, dr = sr * kx, dt = st * ky, db = sb * ky;
  const float srcX[4] = {0, sl, sw - sr, sw};
  const float srcY[4] = {0, st, sh - sb, sh};
  const float dstX[4] = {dst.x, dst.x + dl, (dst.x + dst.width) - dr, (dst.x + dst.width)};
  const float dstY[4] = {dst.y, dst.y + dt, (dst.y + dst.height) - db, (dst.y + dst.height)};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      Rect out{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      if (src.width <= 0 || src.height <= 0 || IsEmpty(out)) continue;
      DrawTexture(texture, &src, out, tint);
    }
  }
}

void DrawContext::DrawFilled(Sprite& sprite, const Rect& dst, const Color& tint, FillMethod method, float amount,
                             int origin) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  SDL_Texture* texture = sprite.Texture(renderer_);
  if (!texture || IsEmpty(dst) || IsClippedAway(dst)) return;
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
  if (!Prepare(texture, tint)) return;
  // A fan from the centre, clockwise from straight up, with the sweep cut on the rect's edge.
  constexpr int kSteps = 64;
  SDL_Vertex vertices[kSteps + 2];
  int count = 0;
  SDL_Color color{255, 255, 255, 255};
  SDL_GetTextureColorMod(texture, &color.r, &color.g, &color.b);
  SDL_GetTextureAlphaMod(texture, &color.a);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  auto add = [&](float u, float v) {
    vertices[count++] = SDL_Vertex{{canvas_->ToOutputX(dst.x + u * dst.width), canvas_->ToOutputY(dst.y + v * dst.height)},
                                   color, {u, v}};
  };
  add(0.5f, 0.5f);
  int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
  for (int k = 0; k <= steps; ++k) {
    float angle = 2.0f * static_cast<float>(M_PI) * amount * k / steps;
    float dx = std::sin(angle), dy = -std::cos(angle);
    float t = 0.5f / std::max(std::abs(dx), std::abs(dy));  // to the edge of the unit square
    add(0.5f + dx * t, 0.5f + dy * t);
  }
  int indices[kSteps * 3];
  int n = 0;
  for (int k = 1; k + 1 < count; ++k) {
    indices[n++] = 0;
    indices[n++] = k;
    indices[n++] = k + 1;
  }
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, n);
  ++drawCalls_;
}

}  // namespace engine
