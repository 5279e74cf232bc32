#pragma once
// One settings row as the configuration holds it: the trimmed key and all three values; the reader of a key
// decides which value it means.
#include <cstdint>
#include <string>

namespace CoreSystem {

class SecuredSettingValue {
 public:
  SecuredSettingValue() = default;
  SecuredSettingValue(std::string key, int32_t intValue, float floatValue, std::string stringValue)
      : key_(std::move(key)), intValue_(intValue), floatValue_(floatValue), stringValue_(std::move(stringValue)) {}

  const std::string& ToKey() const { return key_; }
  int32_t ToInt() const { return intValue_; }
  float ToFloat() const { return floatValue_; }
  const std::string& ToString() const { return stringValue_; }

 private:
  std::string key_;
  int32_t intValue_ = 0;
  float floatValue_ = 0.0f;
  std::string stringValue_;
};

}  // namespace CoreSystem
