/*
 * Keeps named values in a list searched from the front, with one entry per name. The constructor
 * feeds its fields through Set, and the typed getters go through FieldOr, which asks Find and
 * returns the caller's fallback when no usable value turns up.
 */
#include "engine/store/SaveFile.h"

namespace engine {
namespace {

// The stored type must match exactly, with no widening: a std::int32_t field read with GetInt64
// gives the fallback, just as a missing name does.
template <class T>
T FieldOr(const SaveRecord& record, std::string_view name, T fallback) {
  const SaveValue* value = record.Find(name);
  if (value == nullptr) return fallback;
  if (const T* typed = std::get_if<T>(value)) return *typed;
  return fallback;
}

}  // namespace

SaveRecord::SaveRecord(std::initializer_list<Field> fields) {
  for (const Field& field : fields) Set(field.first, field.second);
}

SaveRecord& SaveRecord::Set(std::string name, SaveValue value) {
  // Replacing in place keeps the field's position, so a name repeated in the initializer list ends
  // with its last value.
  for (Field& field : fields_) {
    if (field.first == name) {
      field.second = std::move(value);
      return *this;
    }
  }
  fields_.emplace_back(std::move(name), std::move(value));
  return *this;
}

const SaveValue* SaveRecord::Find(std::string_view name) const {
  for (const Field& field : fields_)
    if (field.first == name) return &field.second;
  return nullptr;
}

std::int32_t SaveRecord::GetInt(std::string_view name, std::int32_t fallback) const {
  return FieldOr(*this, name, fallback);
}
std::int64_t SaveRecord::GetInt64(std::string_view name, std::int64_t fallback) const {
  return FieldOr(*this, name, fallback);
}
float SaveRecord::GetFloat(std::string_view name, float fallback) const { return FieldOr(*this, name, fallback); }
bool SaveRecord::GetBool(std::string_view name, bool fallback) const { return FieldOr(*this, name, fallback); }
std::string SaveRecord::GetString(std::string_view name, std::string fallback) const {
  return FieldOr(*this, name, std::move(fallback));
}

}  // namespace engine
