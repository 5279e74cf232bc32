#pragma once
// Fonts by name: Resources/Fonts/fonts.json maps the names the game asks for ("NotoSansKR-Medium") to a font
// family and style, found through fontconfig ({"family": "Noto Sans CJK KR", "style": "Regular"}), or to a
// file and face index ({"file": ..., "index": 1}, for fixtures). Its "fallback" list names the faces that
// draw the characters a text's own font lacks (the colour emoji); its "languages" object gives the font of a
// language by the language's code ("CNS": "NotoSansSC-Medium"). A face (file, index and style) is opened once and serves every size and every name
// mapped to it, since an opening of a CJK face costs megabytes of FreeType tables; a name that cannot be
// opened is remembered as missing (logged once) so that a widget using it draws nothing without trying again
// every frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The openings of one face file (file, index and style), shared by every size drawn with it: each opening
// is set to one size at a time. Two are kept, so that the sizes drawn together (a message and its speaker's
// name) do not take turns with one opening, whose glyph cache each change of size empties.
class OpenFace {
 public:
  // `open` opens the face at a size (null when it cannot); `first` is an opening already at `size`.
  OpenFace(std::function<TTF_Font*(int size)> open, TTF_Font* first, int size);
  ~OpenFace();
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  // An opening set to `size` (null when the size cannot be set).
  TTF_Font* At(int size);
  size_t Openings() const { return openings_.size(); }

  static constexpr size_t kOpenings = 2;

 private:
  struct Opening {
    TTF_Font* ttf;
    int size;
    uint64_t used;
  };
  std::function<TTF_Font*(int)> open_;
  std::vector<Opening> openings_;
  uint64_t clock_ = 0;
};

// A face at one pixel size and style. Advances of single code points are cached for line breaking.
class Font {
 public:
  // `face` must already be at `size`. A face of bitmaps at fixed sizes (the colour emoji) ignores the size
  // asked for; its metrics are scaled to it and it is drawn scaled (`Scale`).
  Font(std::shared_ptr<OpenFace> face, std::string name, int size, bool bold, bool italic, bool colorGlyphs = false);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The face set to this font's size: valid until fonts of other sizes of the same face are used.
  TTF_Font* Ttf() const { return face_->At(size_); }
  // The face file's openings this font shares with every size and name of it.
  const OpenFace& Face() const { return *face_; }
  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  int Ascent() const { return ascent_; }
  // Drawn size over the face's own size: 1 except for faces of fixed-size bitmaps.
  float Scale() const { return scale_; }
  // Ascent + descent: the height of every rendered line of this font.
  int Height() const { return height_; }

  // Whether the face has a glyph of its own for the code point.
  bool Provides(char32_t cp);
  // A face of coloured glyphs (emoji): drawn as they are, not tinted with the text's colour.
  bool ColorGlyphs() const { return colorGlyphs_; }
  // Advance of one code point (for break decisions; lines are measured whole with Measure).
  int Advance(char32_t cp);
  // Width of shaped UTF-8 text, exactly the width of its rendered surface. Widths are remembered per text
  // (a bounded number of them), so texts laid out again, as list cells refilled on every reload are, cost no
  // new shaping.
  int Measure(std::string_view utf8);

 private:
  std::shared_ptr<OpenFace> face_;
  std::string name_;
  int size_;
  bool bold_, italic_;
  int ascent_ = 0, height_ = 0;
  float scale_ = 1.0f;
  bool colorGlyphs_ = false;
  int Scaled(int v) const { return scale_ == 1.0f ? v : static_cast<int>(v * scale_ + 0.5f); }
  std::unordered_map<char32_t, int> advances_;
  std::unordered_map<char32_t, bool> provided_;
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  static constexpr size_t kMeasuredLimit = 8192;
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> measured_;
  std::string scratch_;
};

struct FontFace {
  FontFace() = default;
  FontFace(std::string fontFile, int faceIndex) : file(std::move(fontFile)), index(faceIndex) {}
  static FontFace Family(std::string familyName, std::string styleName) {
    FontFace face;
    face.family = std::move(familyName);
    face.style = std::move(styleName);
    return face;
  }

  std::string file;
  int index = 0;
  // When set, fontconfig finds file and index by family and style.
  std::string family;
  std::string style;
  bool color = false;  // coloured glyphs, drawn untinted
};

// The file and face index of an installed font of exactly this family, in the nearest style; false with
// `why` set when no installed font has that family.
bool FindFontByFamily(const std::string& family, const std::string& style, FontFace& out, std::string& why);

class FontLibrary {
 public:
  static FontLibrary& Get();
  // Closes every face and forgets the configuration (each test starts from nothing).
  static void ResetForTests();

  FontLibrary();
  ~FontLibrary();

  // Reads fonts.json; a broken file logs and leaves the map as it was. Returns success.
  bool LoadConfig(const std::string& path);
  void SetFace(const std::string& name, FontFace face);
  bool HasName(std::string_view name) const;
  // Every configured name, in order.
  std::vector<std::string> Names() const;

  // The face for a name at a size; nullptr when the name is unknown or its file cannot be opened (logged
  // once per name). Bold prefers a "<family>-Bold" sibling and otherwise synthesises it.
  Font* Find(std::string_view name, int size, bool bold = false, bool italic = false);
  bool IsMissing(std::string_view name) const;
  // The first fallback face, at `size`, that has a glyph for `cp` (null when none has).
  Font* FallbackFor(char32_t cp, int size);
  const std::vector<std::string>& FallbackNames() const { return fallback_; }
  // The font name the configuration gives a language code ("CNS"); empty when it gives none.
  std::string LanguageFont(std::string_view code) const;
  // Why a missing name could not be opened ("no such file ...", FreeType's complaint); empty when it is not
  // missing.
  std::string MissingReason(std::string_view name) const;

  // Changes whenever a name is mapped to another face, so that texts laid out with the old one lay out again.
  uint64_t Epoch() const { return epoch_; }
  // Changes whenever what Find gives for some name may change (a face mapped or found missing), and differs
  // between libraries, so that layouts cached with this library's faces are never used with another's.
  uint64_t Generation() const { return generation_; }

 private:
  std::map<std::string, FontFace, std::less<>> faces_;
  std::map<std::string, std::string, std::less<>> missing_;  // name -> why
  std::vector<std::string> fallback_;
  // Family and style -> the file and index fontconfig found for them.
  std::map<std::string, FontFace> resolved_;
  std::map<std::string, std::string, std::less<>> languages_;
  struct Key {
    std::string name;
    int size;
    int style;
    bool operator<(const Key& o) const;
  };
  std::map<Key, std::unique_ptr<Font>> open_;
  // Opened faces by file, index and style; fonts hold them, so a face outlives its entry here.
  std::map<std::tuple<std::string, int, int>, std::weak_ptr<OpenFace>> openFaces_;
  // Null with `why` set when the face cannot be opened.
  std::shared_ptr<OpenFace> OpenFaceFor(const FontFace& face, int style, int size, std::string& why);
  // Faces replaced by SetFace stay open: layouts made with them may still be drawn once.
  std::vector<std::unique_ptr<Font>> retired_;
  uint64_t epoch_ = 0;
  uint64_t generation_;
  void NewGeneration();
  // Font files mapped into memory once and shared by every face opened from them (FreeType then reads
  // glyphs without file seeks).
  struct Mapped {
    void* data = nullptr;
    size_t size = 0;
    std::string error;
  };
  std::map<std::string, Mapped, std::less<>> files_;
  // Null with `why` set (the system's reason) when the file cannot be mapped.
  const Mapped* MapFile(const std::string& path, std::string& why);
  bool ttfInit_ = false;
};

}  // namespace engine
