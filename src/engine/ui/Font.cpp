/*
 * Turns font names into opened, measurable fonts. A lookup goes from a name to its configured
 * face, through fontconfig if that face gives a family without a file, then to a file mapped into
 * memory, an opening of it, and a Font that caches metrics for one size. Fonts of different sizes
 * share openings, so getting one font's TTF_Font may resize the opening another was using: fetch
 * the pointer again before each use. Failed names are recorded, and the generation number moves
 * with them so that cached layouts can be recognised as stale.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

namespace engine {

// Takes over `first`, which the destructor closes along with any opening added later. `clock_` is
// a counter, not a time: each use stamps the opening with the next value, so the smallest stamp
// marks the one used longest ago.
OpenFace::OpenFace(std::function<TTF_Font*(int)> open, TTF_Font* first, int size) : open_(std::move(open)) {
  openings_.push_back({first, size, ++clock_});
}

// TTF_CloseFont needs SDL_ttf still running, so the last owner must let go before TTF_Quit.
OpenFace::~OpenFace() {
  for (const Opening& o : openings_) TTF_CloseFont(o.ttf);
}

// Prefers an opening already at `size`, then a new opening while there is room, then resizing the
// older one. With 20 and 28 open, asking for 20 and then 36 resizes the 28 opening, and a pointer
// obtained earlier for 28 now draws at 36.
TTF_Font* OpenFace::At(int size) {
  for (Opening& o : openings_)
    if (o.size == size) {
      o.used = ++clock_;
      return o.ttf;
    }
  // When a further opening cannot be made, control falls through and an existing one is resized
  // instead, so the failure costs glyph cache but not the text.
  if (openings_.size() < kOpenings) {
    if (TTF_Font* ttf = open_(size)) {
      openings_.push_back({ttf, size, ++clock_});
      return ttf;
    }
  }
  // The opening used longest ago changes its size.
  Opening& o = *std::min_element(openings_.begin(), openings_.end(),
                                 [](const Opening& a, const Opening& b) { return a.used < b.used; });
  o.used = ++clock_;
  if (TTF_SetFontSize(o.ttf, size) != 0) {
    LogError(Format("Fonts: cannot set size {0}: {1}", size, TTF_GetError()));
    // The size is unknown after a failure. Zero matches no size that Find accepts, so the next
    // request sets the size again instead of trusting this opening.
    o.size = 0;
    return nullptr;
  }
  o.size = size;
  return o.ttf;
}

// Reads the line metrics once, at construction. The scale has to be settled before ascent and
// height, because Scaled uses it.
Font::Font(std::shared_ptr<OpenFace> face, std::string name, int size, bool bold, bool italic, bool colorGlyphs)
    : face_(std::move(face)), name_(std::move(name)), size_(size), bold_(bold), italic_(italic),
      colorGlyphs_(colorGlyphs) {
  if (TTF_Font* ttf = Ttf()) {
    int height = TTF_FontHeight(ttf);
    // An outline face's line is about 1.2-1.5 sizes high; a bitmap face far higher keeps its one strike.
    constexpr float kLineOfSize = 1.2f;
    // At size 20, a face 128 high exceeds 40, so the scale is 1.2 × 20 / 128 = 0.1875 and the
    // height becomes 24. A face 29 high stays at scale 1.
    if (size > 0 && height > 2 * size) scale_ = kLineOfSize * static_cast<float>(size) / static_cast<float>(height);
    ascent_ = Scaled(TTF_FontAscent(ttf));
    height_ = Scaled(height);
  }
}

// The answer is kept per code point, so fallback searches over the same characters do not ask the
// face again.
bool Font::Provides(char32_t cp) {
  auto it = provided_.find(cp);
  if (it != provided_.end()) return it->second;
  TTF_Font* ttf = Ttf();
  bool has = ttf && TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(cp)) != 0;
  provided_.emplace(cp, has);
  return has;
}

Font::~Font() = default;

// Gives 0 when the face cannot be set to this size, without caching it, so a later call can
// succeed. A code point whose metrics cannot be read is cached as 0.
int Font::Advance(char32_t cp) {
  auto it = advances_.find(cp);
  if (it != advances_.end()) return it->second;
  TTF_Font* ttf = Ttf();
  if (!ttf) return 0;
  int minx, maxx, miny, maxy, advance = 0;
  if (TTF_GlyphMetrics32(ttf, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
  advance = Scaled(advance);
  advances_.emplace(cp, advance);
  return advance;
}

// Looks the text up by view first, so a remembered text needs no string copy. Failures return 0
// and are not remembered.
int Font::Measure(std::string_view utf8) {
  if (utf8.empty()) return 0;
  if (auto it = measured_.find(utf8); it != measured_.end()) return it->second;
  TTF_Font* ttf = Ttf();
  if (!ttf) return 0;
  // SDL_ttf wants a null-terminated string, which a view does not promise. The member buffer keeps
  // its capacity between calls.
  scratch_.assign(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(ttf, scratch_.c_str(), &w, &h) != 0) return 0;
  w = Scaled(w);
  // The whole cache is dropped at the limit instead of evicting single entries; texts still in use
  // are simply measured again.
  if (measured_.size() >= kMeasuredLimit) measured_.clear();
  measured_.emplace(scratch_, w);
  return w;
}

// Maps a file on first request and stores the outcome either way, so a file that failed is not
// tried again by this library. The returned pointer stays valid as more files are added, because
// map nodes do not move; the opening function in OpenFaceFor relies on that.
const FontLibrary::Mapped* FontLibrary::MapFile(const std::string& path, std::string& why) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    Mapped m;
    // O_NONBLOCK keeps the open from hanging on a pipe with no writer; the regular-file test below
    // then rejects it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
      m.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size >= (1LL << 31)) {
      // Sizes from 2 GiB up are refused because SDL_RWFromConstMem takes the length as an int.
      // Empty files are refused because mmap fails on a zero length.
      m.error = S_ISREG(st.st_mode) ? "not a font file (size " + std::to_string(st.st_size) + ")" : "not a file";
    } else {
      void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p == MAP_FAILED) {
        m.error = std::strerror(errno);
      } else {
        m.data = p;
        m.size = static_cast<size_t>(st.st_size);
      }
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) close(fd);
    it = files_.emplace(path, std::move(m)).first;
  }
  if (!it->second.data) why = it->second.error;
  return it->second.data ? &it->second : nullptr;
}

// Writes just the file and index into `out`, and only on success; on failure `why` names the
// nearest family offered, if there was one.
bool FindFontByFamily(const std::string& family, const std::string& style, FontFace& out, std::string& why) {
  // FcInitLoadConfigAndFonts once per process; FcConfigGetCurrent then serves every lookup.
  static FcConfig* config = [] {
    FcInit();
    return FcConfigGetCurrent();
  }();
  if (!config) {
    why = "fontconfig cannot start";
    return false;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    why = "fontconfig finds no font of family \"" + family + "\"";
    return false;
  }
  // fontconfig always offers something; only a font of the family asked for will do.
  bool sameFamily = false;
  FcChar8* name = nullptr;
  std::string offered;
  // A font may list several family names, for instance one per language, so each is compared,
  // ignoring case. The first is kept for the error message.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    std::string candidate = reinterpret_cast<const char*>(name);
    if (i == 0) offered = candidate;
    sameFamily = sameFamily || FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
  }
  FcChar8* file = nullptr;
  int index = 0;
  bool ok = sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The file string belongs to `match`, so it is copied before the pattern is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
  } else {
    why = "no installed font of family \"" + family + "\"" + (offered.empty() ? "" : " (the nearest is \"" + offered + "\")");
  }
  FcPatternDestroy(match);
  return ok;
}

bool FontLibrary::Key::operator<(const Key& o) const {
  return std::tie(name, size, style) < std::tie(o.name, o.size, o.style);
}

namespace {
// Holding the library by pointer lets ResetForTests destroy it and Get build a new one. References
// and Font pointers taken before a reset are dead after it.
std::unique_ptr<FontLibrary>& Instance() {
  static std::unique_ptr<FontLibrary> instance;
  return instance;
}
}  // namespace

FontLibrary& FontLibrary::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<FontLibrary>();
  return *instance;
}

void FontLibrary::ResetForTests() { Instance().reset(); }

namespace {
// One counter serves every library in the process, so two libraries never share a number. Relaxed
// ordering is enough, since the value needs to be unique and orders no other memory.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

FontLibrary::FontLibrary() : generation_(NextGeneration()) {}

void FontLibrary::NewGeneration() { generation_ = NextGeneration(); }

// The order matters: destroying the fonts closes their openings, which read from the mapped files
// and need SDL_ttf running. Only then are the files unmapped and SDL_ttf shut down.
FontLibrary::~FontLibrary() {
  open_.clear();
  retired_.clear();
  for (auto& [path, m] : files_)
    if (m.data) munmap(m.data, m.size);
  if (ttfInit_) TTF_Quit();
}

// Faces and languages are merged into what is already known, while a "fallback" array replaces the
// earlier list. An unusable font entry is logged and skipped without failing the load.
bool FontLibrary::LoadConfig(const std::string& path) {
  auto text = detail::ReadWholeFile(path);
  if (!text) {
    LogError(Format("Fonts: cannot read {0}", path));
    return false;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("fonts") || !doc["fonts"].is_object()) {
    LogError(Format("Fonts: {0} has no \"fonts\" object", path));
    return false;
  }
  for (auto& [name, entry] : doc["fonts"].items()) {
    // A missing field or one of the wrong type reads as empty, the same as not given.
    auto field = [&entry](const char* key) {
      return entry.is_object() && entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>()
                                                                                : std::string();
    };
    FontFace face;
    face.family = field("family");
    face.style = field("style");
    face.file = field("file");
    if (face.family.empty() && face.file.empty()) {
      LogError(Format("Fonts: {0}: font \"{1}\" has neither \"family\" nor \"file\"", path, name));
      continue;
    }
    if (entry.contains("index") && entry["index"].is_number_integer()) face.index = entry["index"].get<int>();
    face.color = entry.contains("color") && entry["color"].is_boolean() && entry["color"].get<bool>();
    SetFace(name, std::move(face));
  }
  if (doc.contains("fallback") && doc["fallback"].is_array()) {
    fallback_.clear();
    for (const auto& name : doc["fallback"])
      if (name.is_string()) fallback_.push_back(name.get<std::string>());
    NewGeneration();
  }
  if (doc.contains("languages") && doc["languages"].is_object()) {
    for (auto& [code, name] : doc["languages"].items())
      if (name.is_string()) languages_[code] = name.get<std::string>();
  }
  return true;
}

std::string FontLibrary::LanguageFont(std::string_view code) const {
  auto it = languages_.find(code);
  return it == languages_.end() ? std::string() : it->second;
}

// List order decides. Names that are missing come back null from Find and are passed over.
Font* FontLibrary::FallbackFor(char32_t cp, int size) {
  for (const std::string& name : fallback_) {
    Font* f = Find(name, size);
    if (f && f->Provides(cp)) return f;
  }
  return nullptr;
}

// Remaps a name and makes Find open it afresh. A name recorded as missing does not take the early
// return, so setting it again clears the record and allows another try.
void FontLibrary::SetFace(const std::string& name, FontFace face) {
  auto known = faces_.find(name);
  if (known != faces_.end() && known->second.file == face.file && known->second.index == face.index &&
      known->second.family == face.family && known->second.style == face.style && !IsMissing(name))
    return;
  faces_[name] = std::move(face);
  missing_.erase(name);
  NewGeneration();
  bool replaced = false;
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->first.name == name) {
      // Moving the owner leaves the Font at its address, so pointers handed out by Find survive
      // until the library is destroyed.
      retired_.push_back(std::move(it->second));
      it = open_.erase(it);
      replaced = true;
    } else {
      ++it;
    }
  }
  // `known` was looked up before the assignment, so it still tells a remapped name from a new one.
  // A first mapping changes the generation but not the epoch.
  if (replaced || known != faces_.end()) ++epoch_;
}

bool FontLibrary::HasName(std::string_view name) const { return faces_.find(name) != faces_.end(); }

std::vector<std::string> FontLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, face] : faces_) names.push_back(name);
  return names;
}

bool FontLibrary::IsMissing(std::string_view name) const { return missing_.find(name) != missing_.end(); }

std::string FontLibrary::MissingReason(std::string_view name) const {
  auto it = missing_.find(name);
  return it == missing_.end() ? std::string() : it->second;
}

// Size is not part of the key, so sizes 20 and 28 of one face get the same OpenFace. The table
// holds weak pointers: once the last font using a face is gone, the next request opens it again.
std::shared_ptr<OpenFace> FontLibrary::OpenFaceFor(const FontFace& face, int style, int size, std::string& why) {
  auto key = std::make_tuple(face.file, face.index, style);
  if (auto known = openFaces_[key].lock()) {
    if (known->At(size)) return known;
    why = TTF_GetError();
    return nullptr;
  }
  const Mapped* mapped = MapFile(face.file, why);
  if (!mapped) return nullptr;
  // Kept by the OpenFace to make its second opening later, so style and hinting are set here to
  // make both draw alike. The 1 lets SDL_ttf free the stream, while the bytes remain the library's
  // and must stay mapped.
  auto open = [mapped, index = face.index, style](int at) -> TTF_Font* {
    SDL_RWops* rw = SDL_RWFromConstMem(mapped->data, static_cast<int>(mapped->size));
    TTF_Font* ttf = rw ? TTF_OpenFontIndexRW(rw, 1, at, index) : nullptr;
    if (!ttf) return nullptr;
    TTF_SetFontStyle(ttf, style);
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    return ttf;
  };
  // SDL keeps the last error of any kind: cleared first, what is left afterwards is this opening's.
  SDL_ClearError();
  TTF_Font* first = open(size);
  if (!first) {
    why = TTF_GetError();
    if (why.empty()) why = "FreeType cannot read it";
    return nullptr;
  }
  auto opened = std::make_shared<OpenFace>(std::move(open), first, size);
  openFaces_[key] = opened;
  return opened;
}

// Settles the actual face and style before consulting the cache. If "NotoSansKR-Bold" is
// configured and not missing, bold "NotoSansKR-Medium" looks up that face with no synthetic bold,
// and so shares its cached Font with a direct request for it at that size.
Font* FontLibrary::Find(std::string_view name, int size, bool bold, bool italic) {
  if (size <= 0) return nullptr;
  if (missing_.find(name) != missing_.end()) return nullptr;

  // A bold sibling face is better than a synthesised one.
  std::string faceName(name);
  bool synthBold = bold;
  if (bold) {
    auto dash = faceName.rfind('-');
    // Whatever follows the last dash is replaced: "NotoSansKR-Medium" gives "NotoSansKR-Bold", and
    // a name without a dash, such as "Title", gives "Title-Bold". A name that already ends so
    // needs no synthesis.
    std::string sibling = (dash == std::string::npos ? faceName : faceName.substr(0, dash)) + "-Bold";
    if (sibling == faceName) {
      synthBold = false;
    } else if (faces_.count(sibling) && !IsMissing(sibling)) {
      faceName = sibling;
      synthBold = false;
    }
  }
  int style = (synthBold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  Key key{faceName, size, style};
  auto it = open_.find(key);
  if (it != open_.end()) return it->second.get();

  auto face = faces_.find(faceName);
  if (face == faces_.end()) {
    LogError(Format("Fonts: no font named \"{0}\"", faceName));
    missing_[faceName] = "no font of that name is configured";
    NewGeneration();
    return nullptr;
  }
  // SDL_ttf starts with the first font actually opened; the flag makes the destructor's TTF_Quit
  // match it.
  if (!ttfInit_) {
    SDL_ClearError();
    if (TTF_Init() != 0) {
      LogError(Format("Fonts: cannot start SDL_ttf: {0}", TTF_GetError()));
      return nullptr;
    }
    ttfInit_ = true;
  }
  std::string why;
  // Works on a copy, so the configured entry keeps its empty file and SetFace goes on comparing
  // against what was configured.
  FontFace resolved = face->second;
  if (resolved.file.empty()) {
    // The newline keeps family and style apart, so family "A B" with no style differs from family
    // "A" with style "B". The result is shared by every name and size using that pair.
    std::string familyKey = resolved.family + "\n" + resolved.style;
    auto known = resolved_.find(familyKey);
    if (known == resolved_.end()) {
      FontFace found;
      if (!FindFontByFamily(resolved.family, resolved.style, found, why)) {
        LogError(Format("Fonts: cannot find \"{0}\": {1}", faceName, why));
        missing_[faceName] = why;
        NewGeneration();
        return nullptr;
      }
      known = resolved_.emplace(familyKey, found).first;
    }
    resolved.file = known->second.file;
    resolved.index = known->second.index;
  }
  std::shared_ptr<OpenFace> opened = OpenFaceFor(resolved, style, size, why);
  if (!opened) {
    LogError(Format("Fonts: cannot open \"{0}\" ({1}, face {2}): {3}", faceName, resolved.file, resolved.index, why));
    missing_[faceName] = resolved.file + ", face " + std::to_string(resolved.index) + ": " + why;
    NewGeneration();
    return nullptr;
  }
  // OpenFaceFor has left the face at `size`, as the Font constructor requires to read its metrics.
  auto font = std::make_unique<Font>(std::move(opened), faceName, size, bold, italic, face->second.color);
  Font* raw = font.get();
  open_.emplace(std::move(key), std::move(font));
  return raw;
}

}  // namespace engine
