#pragma once
// Translation through PO files: the texts of one language go out with their Korean source, row id and
// speaker, and come back into the sources. Each imported text records in its row's note (the `content`
// column, never shown) a hash of the Korean it was made from and of itself, so that lint can tell when the
// Korean changed after the translation was made.
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// FNV-1a, 32 bits, over the text's bytes.
uint32_t TextHash(std::string_view text);

// What a note records of the translations: per language column, the hash of the Korean and of the
// translation at import. Written at the end of the note as "[[tr eng=1a2b3c4d/5e6f7a8b cns=...]]".
struct TranslationMarks {
  std::string note;  // the note without the marks
  std::map<std::string, std::pair<uint32_t, uint32_t>> languages;

  static TranslationMarks Parse(std::string_view content);
  std::string Text() const;  // the note with the marks
};

// Warnings for translations whose Korean changed after they were made (and that were not edited since).
void LintTranslations(const Story& story, std::vector<Finding>& findings);

// The language columns a translation can go to (every column but kor).
bool IsTranslationColumn(std::string_view column);

// story export-translation: the PO file of one language for a sources or data folder.
int ExportTranslation(const std::string& path, const std::string& language, const std::string& poFile, std::ostream& err);
// story import-translation: the PO file's translations into the sources (only the cells that change are
// rewritten). `language` may be empty: the PO header's X-Threadlight-Column names it.
int ImportTranslation(const std::string& sourcesDir, const std::string& poFile, const std::string& language, std::ostream& err);

}  // namespace story
