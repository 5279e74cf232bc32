/*
 * Turns JSON text into a settings struct whose defaults stand wherever a key is absent. FromFile
 * reads the file whole and hands it to FromJson, which parses, copies the known keys one after
 * another and stops at the first bad one. Unknown keys are ignored, so the two fault switches,
 * which are not read here, cannot be set from the file.
 */
#include "ServerSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tlserver {

namespace {

using Json = nlohmann::json;

// A missing key counts as success and leaves `out` untouched; only a present value of the wrong
// type fails.
bool Read(const Json& j, const char* name, std::string& out, std::string* why) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    if (why) *why = std::string(name) + " is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

template <class T>
bool ReadNumber(const Json& j, const char* name, T& out, long long low, std::string* why) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  // The type test comes first because get would throw on a string. 8787 passes, while 8787.0 and
  // "8787" are refused.
  if (!it->is_number_integer() || it->get<long long>() < low) {
    if (why) *why = std::string(name) + " is not a whole number of at least " + std::to_string(low);
    return false;
  }
  out = static_cast<T>(it->get<long long>());
  return true;
}

}  // namespace

std::optional<ServerSettings> ServerSettings::FromJson(std::string_view text, std::string* why) {
  // The final false turns exceptions off: bad syntax yields a discarded value, tested below.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (why) *why = "the settings are not a JSON object";
    return std::nullopt;
  }
  ServerSettings s;
  // The && chain stops at the first failure, so `why` names that key.
  const bool ok = Read(j, "GAME_SERVICE_ID", s.gameServiceId, why) && ReadNumber(j, "KEY_ID", s.keyId, 0, why) &&
                  Read(j, "ENCRYPTION_KEY", s.encryptionKey, why) && Read(j, "PASSWORD", s.password, why) &&
                  Read(j, "KEY_TEXT", s.keyText, why) && Read(j, "listen", s.listen, why) &&
                  ReadNumber(j, "port", s.port, 0, why) && ReadNumber(j, "threads", s.threads, 1, why) &&
                  Read(j, "certFile", s.certFile, why) && Read(j, "keyFile", s.keyFile, why) &&
                  Read(j, "database", s.database, why) && Read(j, "dataDir", s.dataDir, why) &&
                  Read(j, "picturesDir", s.picturesDir, why) &&
                  ReadNumber(j, "maxBodyBytes", s.maxBodyBytes, 1, why) &&
                  ReadNumber(j, "requestsPerMinute", s.requestsPerMinute, 1, why) &&
                  ReadNumber(j, "keptVersions", s.keptVersions, 0, why) &&
                  ReadNumber(j, "passwordIterations", s.passwordIterations, 1, why);
  if (!ok) return std::nullopt;
  if (s.port > 65535) {
    if (why) *why = "port is above 65535";
    return std::nullopt;
  }
  return s;
}

std::optional<ServerSettings> ServerSettings::FromFile(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string reason;
  // Parses into a local reason so the path can be put in front of it.
  auto settings = FromJson(text.str(), &reason);
  if (!settings && why) *why = path + ": " + reason;
  return settings;
}

bool ServerSettings::UsesPostgres() const {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

}  // namespace tlserver
