#pragma once
// Text with rich-text tags, wrapped and aligned in its rect. The layout is made again only when something
// that changes it changes (text, font, size, style, rect width); rendered pieces come from a texture cache
// keyed by content, so an unchanged text costs one texture copy per piece and allocates nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class TextTexture;
template <class T>
class FieldTable;

class Text : public Graphic {
 public:
  Text();
  ~Text() override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);

  // The font by name from Resources/Fonts/fonts.json (the game swaps it per language at run time).
  const std::string& FontName() const { return settings_.font; }
  void SetFontName(std::string name);
  int FontSize() const { return settings_.fontSize; }
  void SetFontSize(int size);
  TextAnchor Alignment() const { return settings_.alignment; }
  void SetAlignment(TextAnchor alignment);
  float LineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float spacing);
  bool RichText() const { return settings_.richText; }
  void SetRichText(bool on);
  // Wraps at the rect width when on; one line per explicit break when off.
  bool Wrap() const { return settings_.wrap; }
  void SetWrap(bool on);
  // Base style of the whole text (tags add to it).
  bool Bold() const { return settings_.bold; }
  void SetBold(bool on);
  bool Italic() const { return settings_.italic; }
  void SetItalic(bool on);

  // A free text the game reads (such as the key of the interface text shown here).
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // One line, no wrapping.
  float PreferredWidth();
  // Wrapped at `width` (the rect's width when negative).
  float PreferredHeight(float width = -1.0f);
  // True when the font cannot be loaded (nothing is drawn).
  bool FontMissing();

  // The layout as it is drawn in the current rect (positions relative to the rect's top-left).
  const TextLayout& Layout();

  void OnDraw(DrawContext& context, const Rect& rect) override;

  static void DeclareFields(FieldTable<Text>& table);

 private:
  void Invalidate() { dirty_ = true; }
  void Relayout(int width, int height);

  std::string text_;
  std::string tag_;
  TextSettings settings_;
  bool dirty_ = true;
  int laidWidth_ = -1, laidHeight_ = -1;
  uint64_t fontGeneration_ = 0;
  // Shared with every Text showing the same text in the same box (see CachedLayout).
  std::shared_ptr<const TextLayout> layout_;
  std::vector<std::shared_ptr<TextTexture>> textures_;
};

}  // namespace engine
