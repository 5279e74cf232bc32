/*
 * Each Set reads with a fallback that cannot equal the value, so an absent key counts as different
 * and is written.
 */
#include "state/PreferenceWrites.h"

#include <limits>

#include "engine/store/Preferences.h"

namespace Manager {

using engine::Preferences;

void PreferenceWrites::Set(std::string_view key, int value) {
  // For 5 the fallback is ~5, which is -6.
  if (Preferences::GetInt(key, ~value) == value) return;
  Preferences::SetInt(key, value);
  changed_ = true;
}

void PreferenceWrites::Set(std::string_view key, bool value) {
  if (Preferences::GetBool(key, !value) == value) return;
  Preferences::SetBool(key, value);
  changed_ = true;
}

void PreferenceWrites::Set(std::string_view key, float value) {
  // NaN compares unequal to everything, itself included.
  if (Preferences::GetFloat(key, std::numeric_limits<float>::quiet_NaN()) == value) return;
  Preferences::SetFloat(key, value);
  changed_ = true;
}

void PreferenceWrites::Flush() {
  if (batch_ || !changed_) return;
  // A failed save leaves the mark set.
  if (Preferences::Save()) changed_ = false;
}

void PreferenceWrites::EndBatch() {
  batch_ = false;
  Flush();
}

}  // namespace Manager
