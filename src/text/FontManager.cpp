/*
 * Picks a font name for the current language and pushes it into the text widgets under three
 * tagged scene roots. ChangeAllFonts resolves the name through FontNameOf, stores it in
 * currentFontName and walks the roots with ChangeFont, which sets the plain texts first and then
 * hands over to the IChangeFont components. ChangeTextFont reads the name back from
 * currentFontName, so it has to be stored before the walk. GetFont caches the outcome per name,
 * failures included.
 */
#include "text/FontManager.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace Manager {

using vask::data::Languages;

namespace {
// ESP has no entry, so without a name from the font configuration it ends at DefaultFont in
// FontNameOf.
std::map<Languages, std::string> LanguageFonts() {
  const std::string kr(FontManager::NotoSansKR);
  return {
      {Languages::JPN, std::string(FontManager::Boku2)},
      {Languages::THA, std::string(FontManager::NotoSansThai)},
      {Languages::VNM, std::string(FontManager::RobotoCondensed)},
      {Languages::TUR, std::string(FontManager::OpenSans)},
      {Languages::KOR, kr}, {Languages::ENG, kr}, {Languages::IDN, kr}, {Languages::RUS, kr},
      {Languages::FRE, kr}, {Languages::GER, kr}, {Languages::PRT, kr}, {Languages::CNT, kr},
      {Languages::CNS, kr},
  };
}

// The language's code as the font configuration writes it ("CNS").
std::string_view CodeOf(Languages lang) {
  static constexpr std::string_view kCodes[] = {"KOR", "ENG", "JPN", "CNT", "PRT", "GER", "FRE",
                                                "RUS", "ESP", "IDN", "THA", "VNM", "TUR", "CNS"};
  // The enum value is the index, so kCodes must keep the order of Languages: CNS = 13 reads the
  // last of 14 entries. NONE = -1 fails the range check and gives an empty code.
  const auto i = static_cast<int32_t>(lang);
  return i >= 0 && i < static_cast<int32_t>(std::size(kCodes)) ? kCodes[i] : std::string_view();
}

}  // namespace

FontManager::FontManager() : languageAndFontContainer(LanguageFonts()) {}

std::string FontManager::FontNameOf(Languages lang) const {
  // The font configuration (Resources/Fonts/fonts.json "languages") overrides the built-in table: Simplified
  // Chinese is set in the SC face there, the built-in table setting it in the Korean one.
  if (std::string fromData = engine::FontLibrary::Get().LanguageFont(CodeOf(lang)); !fromData.empty())
    return fromData;
  auto it = languageAndFontContainer.find(lang);
  return it == languageAndFontContainer.end() ? std::string(DefaultFont) : it->second;
}

void FontManager::ChangeAllFonts() {
  const std::string name = FontNameOf(StringTable::CurrentLanguage());
  // currentFontName starts as DefaultFont, so a first call for a language that uses that font
  // returns here and leaves swapped_ false.
  if (name == currentFontName) return;
  currentFontName = name;
  swapped_ = true;
  for (const char* tag : {"MainCanvas", "SubCanvas", "ObjectPool"}) {
    ChangeFont(engine::Scene::FindWithTag(tag, true));
  }
}

void FontManager::ChangeFont(engine::GameObject* root) {
  if (root == nullptr) return;
  ChangeTextFont(root);
  for (IChangeFont* holder : root->GetComponentsInChildren<IChangeFont>(true)) holder->ChangeFont(*this);
}

void FontManager::ChangeFontOfLateObject(engine::GameObject* root) {
  if (swapped_) ChangeFont(root);
}

void FontManager::ChangeTextFont(engine::GameObject* root) {
  if (root == nullptr) return;
  const std::string& font = GetFont(currentFontName);
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
    if (text->Owner()->CompareTag(NotUpdateTag)) continue;
    text->SetFontName(font);
  }
}

const std::string& FontManager::GetFont(const std::string& myFontName) {
  auto it = fontContainer_.find(myFontName);
  if (it != fontContainer_.end()) return it->second;
  // The library opens "Fonts/" + name through Resources/Fonts/fonts.json; a name it cannot open is missing.
  const bool loaded = engine::FontLibrary::Get().Find(myFontName, 24) != nullptr;
  if (!loaded) engine::LogWarning("FontManager : font Fonts/" + myFontName + " is missing");
  // Caching the empty name too means a missing font is looked up and warned about once. The
  // returned reference stays valid because std::map does not move its elements on insertion.
  return fontContainer_.emplace(myFontName, loaded ? myFontName : std::string()).first->second;
}

}  // namespace Manager
