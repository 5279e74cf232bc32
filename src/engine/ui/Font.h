#pragma once
// Fonts by name: Resources/Fonts/fonts.json maps the names the game asks for ("NotoSansKR-Medium") to a font
// file and face index. A face (file, index and style) is opened once and serves every size and every name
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
  // `face` must already be at `size`.
  Font(std::shared_ptr<OpenFace> face, std::string name, int size, bool bold, bool italic);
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
  // Ascent + descent: the height of every rendered line of this font.
  int Height() const { return height_; }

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
  std::unordered_map<char32_t, int> advances_;
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  static constexpr size_t kMeasuredLimit = 8192;
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> measured_;
  std::string scratch_;
};

struct FontFace {
  std::string file;
  int index = 0;
};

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
