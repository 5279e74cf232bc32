/*
 * Draws a block of laid-out text as tinted textures, one per piece. The setters only mark the
 * layout dirty; the next Layout() call, from drawing or from a query, notices that, or a changed
 * size or font generation, and runs Relayout, which takes a layout from CachedLayout and one
 * TextTexture per piece from a weak cache. OnDraw walks pieces and textures by the same index, so
 * the two lists must keep the same length and order. The pixels of a piece are rendered only when
 * it is first drawn, as that needs the renderer.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/Font.h"

namespace engine {

// One rendered piece of text (white, tinted when drawn), shared by every Text showing the same piece.
class TextTexture {
 public:
  TextTexture(Font* font, std::string text) : font_(font), text_(std::move(text)) {}
  ~TextTexture() {
    // A texture of an earlier render generation is left alone: SDL frees a renderer's textures
    // with the renderer, so the pointer may no longer be valid.
    if (texture_ && generation_ == RenderGeneration()) SDL_DestroyTexture(texture_);
  }
  // Makes the texture on the first call of a render generation and returns the same one after
  // that. When the font or the surface cannot be had, texture_ stays null, so the next call tries
  // again.
  SDL_Texture* Get(SDL_Renderer* renderer) {
    if (texture_ && generation_ == RenderGeneration()) return texture_;
    texture_ = nullptr;
    generation_ = RenderGeneration();
    TTF_Font* ttf = font_->Ttf();
    SDL_Surface* surface = ttf ? TTF_RenderUTF8_Blended(ttf, text_.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!surface) return nullptr;
    ink_ = InkOf(surface);
    texture_ = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    NoteTextureMade(texture_);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
  }
  // The texture's size and the part of it with any ink (after Get).
  const engine::Ink& Inked() const { return ink_; }

 private:
  Font* font_;
  std::string text_;
  SDL_Texture* texture_ = nullptr;
  engine::Ink ink_;
  unsigned generation_ = 0;
};

namespace {

struct TextureKey {
  Font* font;
  std::string text;
  bool operator<(const TextureKey& o) const { return font != o.font ? font < o.font : text < o.text; }
};

std::map<TextureKey, std::weak_ptr<TextTexture>>& TextureCache() {
  static std::map<TextureKey, std::weak_ptr<TextTexture>> cache;
  return cache;
}

// The cache holds weak pointers, so a texture lives only as long as some Text holds it. An entry
// whose texture has died is filled again under the same key.
std::shared_ptr<TextTexture> AcquireTexture(Font* font, const std::string& text) {
  auto& cache = TextureCache();
  static size_t inserts = 0;
  TextureKey key{font, text};
  auto it = cache.find(key);
  if (it != cache.end())
    if (auto live = it->second.lock()) return live;
  auto texture = std::make_shared<TextTexture>(font, text);
  cache[std::move(key)] = texture;
  // Expired entries are swept on every 512th insertion (512, 1024 and so on), which keeps the map
  // from growing without end as texts change and spreads the cost of the walk.
  if (++inserts % 512 == 0) {
    for (auto i = cache.begin(); i != cache.end();) i = i->second.expired() ? cache.erase(i) : std::next(i);
  }
  return texture;
}

}  // namespace

Text::Text() { settings_.font = "NotoSansKR-Medium"; }
Text::~Text() = default;

// An equal value returns early, here and in the setters below, so setting the same thing every
// frame does not force a new layout.
void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void Text::SetFontName(std::string name) {
  if (name == settings_.font) return;
  settings_.font = std::move(name);
  Invalidate();
}

void Text::SetFontSize(int size) {
  if (size == settings_.fontSize) return;
  settings_.fontSize = size;
  Invalidate();
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == settings_.alignment) return;
  settings_.alignment = alignment;
  Invalidate();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == settings_.lineSpacing) return;
  settings_.lineSpacing = spacing;
  Invalidate();
}

void Text::SetRichText(bool on) {
  if (on == settings_.richText) return;
  settings_.richText = on;
  Invalidate();
}

void Text::SetWrap(bool on) {
  if (on == settings_.wrap) return;
  settings_.wrap = on;
  Invalidate();
}

void Text::SetBold(bool on) {
  if (on == settings_.bold) return;
  settings_.bold = on;
  Invalidate();
}

void Text::SetItalic(bool on) {
  if (on == settings_.italic) return;
  settings_.italic = on;
  Invalidate();
}

// The layout is asked for in white whatever color_ is, so texts that differ only in that colour
// share one cached layout; OnDraw puts color_ on the untagged pieces.
void Text::Relayout(int width, int height) {
  TextSettings s = settings_;
  s.color = RichColor{255, 255, 255, 255};
  std::shared_ptr<const TextLayout> layout = CachedLayout(text_, s, width, height);
  laidWidth_ = width;
  laidHeight_ = height;
  // Read after the layout is made, because laying out can itself change the generation; an earlier
  // reading would make the next Layout() lay out again.
  fontGeneration_ = FontLibrary::Get().Generation();
  dirty_ = false;
  if (layout == layout_) return;  // the same pieces: the textures held are theirs
  layout_ = std::move(layout);
  textures_.clear();
  textures_.reserve(layout_->pieces.size());
  for (const auto& piece : layout_->pieces) textures_.push_back(AcquireTexture(piece.font, piece.text));
}

// Compares sizes rounded to whole pixels, so a rect going from 99.6 to 100.2 wide stays at 100 and
// keeps its layout. Without an owner the box is 0 by 0, which turns wrapping off.
const TextLayout& Text::Layout() {
  Vector2 size = Owner() ? Transform().Size() : Vector2{0, 0};
  int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
  if (dirty_ || !layout_ || w != laidWidth_ || h != laidHeight_ || fontGeneration_ != FontLibrary::Get().Generation())
    Relayout(w, h);
  return *layout_;
}

bool Text::FontMissing() { return Layout().fontMissing; }

float Text::PreferredWidth() { return static_cast<float>(engine::PreferredWidth(text_, settings_)); }

float Text::PreferredHeight(float width) {
  if (width < 0) width = Owner() ? Transform().Size().x : 0.0f;
  return static_cast<float>(engine::PreferredHeight(text_, settings_, static_cast<int>(std::lround(width))));
}

// Positions are laid out in the transform's own units and scaled to the rect on screen: a size of
// 200 drawn 400 wide gives sx = 2. A size without area has no such ratio, so the canvas scale
// serves for both axes.
void Text::OnDraw(DrawContext& context, const Rect& rect) {
  const TextLayout& layout = Layout();
  if (layout.fontMissing || layout.pieces.empty()) return;
  Vector2 size = Transform().Size();
  float sx = size.x > 0 ? rect.width / size.x : 1.0f;
  float sy = size.y > 0 ? rect.height / size.y : 1.0f;
  if (size.x <= 0 || size.y <= 0) sx = sy = Transform().CanvasScale().x;
  for (size_t i = 0; i < layout.pieces.size(); ++i) {
    const TextPiece& piece = layout.pieces[i];
    // Untagged pieces take color_. Colour glyphs keep their own colours and take only its alpha. A
    // tagged piece replaces the colour but multiplies the alphas, so a tag alpha of 128 under
    // color_.a = 0.5 draws at about 0.25.
    engine::Color tint = color_;
    if (piece.colorGlyphs)
      tint = {1.0f, 1.0f, 1.0f, color_.a};
    else if (!piece.baseColor)
      tint = {piece.color.r / 255.0f, piece.color.g / 255.0f, piece.color.b / 255.0f, piece.color.a / 255.0f * color_.a};
    Rect dst{rect.x + piece.x * sx, rect.y + piece.y * sy, piece.width * sx, piece.height * sy};
    // A piece outside the clip (a line scrolled out of its list) is not rendered.
    if (!context.CanShow(dst, tint)) continue;
    // Get comes first because it fills in the ink that Inked() hands to the draw call.
    SDL_Texture* texture = textures_[i]->Get(context.Renderer());
    context.DrawTexture(texture, nullptr, dst, tint, &textures_[i]->Inked());
  }
}

// The layout settings are set through their setters so that the layout is marked dirty; tag_ has
// no part in the layout and is written directly.
void Text::DeclareFields(FieldTable<Text>& t) {
  t.Inherit<Graphic>()
      .Field("text", &Text::text_)
      .Property("font", &Text::SetFontName)
      .Property("fontSize", &Text::SetFontSize)
      .EnumProperty("alignment", &Text::SetAlignment,
                    {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                     {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                     {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                     {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                     {"LowerRight", TextAnchor::LowerRight}})
      .Property("lineSpacing", &Text::SetLineSpacing)
      .Property("richText", &Text::SetRichText)
      .Property("wrap", &Text::SetWrap)
      .Property("bold", &Text::SetBold)
      .Property("italic", &Text::SetItalic)
      .Field("tag", &Text::tag_);
}

}  // namespace engine
