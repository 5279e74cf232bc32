/*
 * Reads each interface text and chapter text code point by code point and warns about characters
 * that neither the language's font nor a fallback face provides. The configuration has to load
 * first, because the font of each language column is looked up in the library afterwards. One
 * lambda then serves both kinds of rows, asking Coverage for the missing characters of each column
 * and turning them into a single warning per column. A missing configuration ends the check
 * silently, an unreadable one with a warning.
 */
#include "FontCoverage.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/ui/Font.h"

namespace story {

namespace {

// Decodes one UTF-8 code point at `i` (advancing it); a broken byte reads as itself.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. For EA B0 80 it keeps 0xA, and the two continuation bytes then make 0x2B0 and 0xAC00.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  size_t k = 1;
  // A sequence cut off by the end of the text stops here, and k is at least 1, so the caller's
  // loop always advances.
  for (; k <= static_cast<size_t>(extra) && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += k;
  return cp;
}

// Invisible marks that shape with the character before them.
bool Invisible(char32_t cp) {
  return cp < 0x20 || cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0xFE0E || cp == 0xFE0F;
}

std::string CodeLabel(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

class Coverage {
 public:
  Coverage() : library_(engine::FontLibrary::Get()) {}

  // The characters of `text` that neither `font` nor a fallback face has, in order of first use.
  std::vector<std::pair<char32_t, std::string>> Uncovered(const std::string& text, const std::string& font) {
    std::vector<std::pair<char32_t, std::string>> out;
    std::set<char32_t> seen;
    engine::Font* face = library_.Find(font, kSize);
    for (size_t i = 0; i < text.size();) {
      size_t start = i;
      char32_t cp = NextCodePoint(text, i);
      // A character already looked up is skipped whether or not it was covered, so each is
      // reported once per text.
      if (Invisible(cp) || !seen.insert(cp).second) continue;
      // When the library finds no face for the font, only the fallbacks can cover the character.
      if (face && face->Provides(cp)) continue;
      if (library_.FallbackFor(cp, kSize)) continue;
      out.emplace_back(cp, text.substr(start, i - start));
    }
    return out;
  }

 private:
  static constexpr int kSize = 32;
  engine::FontLibrary& library_;
};

}  // namespace

std::vector<Finding> CheckFontCoverage(const Story& story, const std::string& resourcesRoot) {
  std::vector<Finding> findings;
  const std::string config = resourcesRoot + "/Fonts/fonts.json";
  std::error_code ec;
  if (!std::filesystem::exists(config, ec)) return findings;
  if (!engine::FontLibrary::Get().LoadConfig(config)) {
    findings.push_back({Finding::Level::Warning, {config, 0}, "the font configuration cannot be read; characters are not checked"});
    return findings;
  }
  // The game takes a language's font from the same table ("languages" of fonts.json); a column whose
  // language the table does not name is not checked.
  engine::FontLibrary& library = engine::FontLibrary::Get();
  const std::pair<const char*, std::string> columns[] = {{"kor", library.LanguageFont("KOR")},
                                                         {"eng", library.LanguageFont("ENG")},
                                                         {"cns", library.LanguageFont("CNS")}};
  Coverage coverage;
  auto check = [&](const Where& at, const LocalizedRow& row, const std::string& what) {
    const std::string* texts[] = {&row.kor, &row.eng, &row.cns};
    for (size_t c = 0; c < 3; ++c) {
      if (columns[c].second.empty()) continue;
      auto missing = coverage.Uncovered(*texts[c], columns[c].second);
      if (missing.empty()) continue;
      std::string list;
      // Shows both code and character, such as U+AC00 "가", since a character without a glyph may
      // be unreadable in the output.
      for (const auto& [cp, utf8] : missing) list += (list.empty() ? "" : ", ") + CodeLabel(cp) + " \"" + utf8 + "\"";
      findings.push_back({Finding::Level::Warning, at,
                          what + " (" + columns[c].first + ") has characters that no font draws: " + list + " (font " +
                              columns[c].second + " and its fallbacks)"});
    }
  };
  for (size_t i = 0; i < story.language.rows.size(); ++i)
    check(story.language.where[i], story.language.rows[i], "interface text " + std::to_string(story.language.rows[i].num));
  for (const auto& [number, chapter] : story.chapters)
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i)
      check(chapter.texts.where[i], chapter.texts.rows[i], "text of row " + std::to_string(chapter.texts.rows[i].num));
  return findings;
}

}  // namespace story
