#pragma once
// A link view whose line template stands upright (lines are turned into place) and whose bends carry corner
// pieces 0 to 3.
#include <array>

#include "timeline/graph/Link.h"

namespace Timeline3 {

class SkinLink : public Link {
 public:
  engine::Color jointColor{0x8F / 255.0f, 0xA8 / 255.0f, 1.0f, 1.0f};

  void Release() override;
  // The corner pieces in place now (null when hidden).
  const std::array<engine::GameObject*, 4>& Joints() const { return joints_; }

  static void DeclareFields(engine::FieldTable<SkinLink>& table);

 protected:
  bool Skinned() const override { return true; }
  void PlaceJoints(const Configuration& config) override;

 private:
  std::array<engine::GameObject*, 4> joints_{};
};

}  // namespace Timeline3
