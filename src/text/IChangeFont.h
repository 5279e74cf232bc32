#pragma once
// Implemented by components that hold text templates outside the scene tree, so that a font swap reaches
// them too.
namespace Manager {

class FontManager;

class IChangeFont {
 public:
  virtual ~IChangeFont() = default;
  virtual void ChangeFont(FontManager& fontManager) = 0;
};

}  // namespace Manager
