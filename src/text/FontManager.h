#pragma once
// The font of each language, swapped into every text widget of the canvases and the object pool when the
// language's font differs from the one applied last. Texts on objects tagged "NotUpdate" keep their font.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/IChangeFont.h"
#include "text/Languages.h"

namespace engine {
class GameObject;
}

namespace Manager {

class FontManager {
 public:
  static constexpr std::string_view NotoSansKR = "NotoSansKR-Medium";
  static constexpr std::string_view Boku2 = "Boku2-Bold";
  static constexpr std::string_view NotoSansThai = "NotoSansThai-Bold";
  static constexpr std::string_view RobotoCondensed = "RobotoCondensed-Regular";
  static constexpr std::string_view OpenSans = "OpenSans-Regular";
  static constexpr std::string_view NotoSanCN = "NotoSansKR-Medium";
  static constexpr std::string_view DefaultFont = "NotoSansKR-Medium";
  static constexpr std::string_view NotUpdateTag = "NotUpdate";

  const std::map<vask::data::Languages, std::string> languageAndFontContainer;
  std::string currentFontName{DefaultFont};

  FontManager();

  // The font name of a language (DefaultFont for one the table does not list).
  std::string FontNameOf(vask::data::Languages lang) const;

  // Swaps to the current language's font when it differs from currentFontName.
  void ChangeAllFonts();
  // ChangeTextFont on the root, then every IChangeFont under it (inactive ones included).
  void ChangeFont(engine::GameObject* root);
  // For objects built after start-up: the font the canvases were given, when ChangeAllFonts gave them one
  // (until then texts keep the font their template names).
  void ChangeFontOfLateObject(engine::GameObject* root);
  // Every text widget under the root (inactive ones included) not tagged "NotUpdate" gets the current font.
  void ChangeTextFont(engine::GameObject* root);
  // The font to hand to widgets: the cached one, or the one loaded from "Fonts/" + name and then cached. A
  // font that cannot be loaded is remembered and handed over as no font (the empty name).
  const std::string& GetFont(const std::string& myFontName);

 private:
  // Name -> font handed to widgets (empty: missing).
  std::map<std::string, std::string, std::less<>> fontContainer_;
  bool swapped_ = false;
};

}  // namespace Manager
