/*
 * Copies the settings table's rows into a map and answers typed reads by key. Until Init() has run
 * after the tables were read, every lookup misses. ToInt, ToFloat and ToString go through Lookup,
 * which logs a miss, while Contains and Find stay silent and so suit keys that may be absent.
 */
#include "config/Setting.h"

#include <memory>

#include "data/Table.h"
#include "engine/base/Log.h"

namespace CoreSystem {

namespace {
std::unique_ptr<Setting>& Holder() {
  static std::unique_ptr<Setting> setting = std::make_unique<Setting>();
  return setting;
}

std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  // White space alone gives an empty key. For " A B " first is 1 and last is 3, so three
  // characters, "A B", remain.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

Setting& Setting::Instance() { return *Holder(); }
// The old object is destroyed here, so references from Instance() and pointers from Find() taken
// earlier dangle.
void Setting::ResetForTests() { Holder() = std::make_unique<Setting>(); }

void Setting::Init() {
  // Without this, a second Init() would keep the old rows and log every new one as a duplicate.
  settingContainer_.clear();
  for (const ::SettingValue& row : Table::SettingValue()) {
    std::string key = Trim(row.key);
    auto [it, inserted] = settingContainer_.try_emplace(key, key, row.intValue, row.floatValue, row.stringValue);
    if (!inserted) {
      engine::LogWarning("Table.SettingValue : key " + key + " of row " + std::to_string(row.num) +
                         " is present already; the first row is kept");
    }
  }
}

const SecuredSettingValue* Setting::Find(std::string_view key) const {
  // The key asked for is not trimmed, only the table's keys are.
  auto it = settingContainer_.find(key);
  return it == settingContainer_.end() ? nullptr : &it->second;
}

bool Setting::Contains(std::string_view key) const { return Find(key) != nullptr; }

const SecuredSettingValue* Setting::Lookup(std::string_view key) const {
  const SecuredSettingValue* value = Find(key);
  if (value == nullptr) engine::LogError("Table.SettingValue has no key " + std::string(key));
  return value;
}

int32_t Setting::ToInt(std::string_view key) const {
  const SecuredSettingValue* value = Lookup(key);
  return value ? value->ToInt() : 0;
}

float Setting::ToFloat(std::string_view key) const {
  const SecuredSettingValue* value = Lookup(key);
  return value ? value->ToFloat() : 0.0f;
}

std::string Setting::ToString(std::string_view key) const {
  const SecuredSettingValue* value = Lookup(key);
  return value ? value->ToString() : std::string();
}

}  // namespace CoreSystem
