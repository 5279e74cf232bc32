#pragma once
// Where and how the game reaches the game-data service. URL, GAME_SERVICE_ID, ENCRYPTION_KEY, PASSWORD and
// the text encrypted into the request key are settings of the build, read from a settings file installed
// with it (Resources "GameSettingData/GameDataService.json"), never compiled in.
#include <optional>
#include <string>
#include <string_view>

namespace Fernhollow::API {

class ApiConfig {
 public:
  static constexpr std::string_view VERSION = "v1";
  static constexpr int ENCRYPTION_KEY_ID = 17;
  static constexpr std::string_view SAVE_PATH = "userGameData/save";
  static constexpr std::string_view LOAD_PATH = "userGameData/load";
  static constexpr std::string_view SettingsResource = "GameSettingData/GameDataService.json";
  static constexpr double DefaultTimeoutSeconds = 20.0;
  // Answers above this are refused (the service never sends more than two save files' worth).
  static constexpr std::size_t MaxResponseBytes = 8 * 1024 * 1024;

  std::string URL;
  std::string GAME_SERVICE_ID;
  std::string ENCRYPTION_KEY;  // the request key's password, encrypted with PASSWORD
  std::string PASSWORD;
  std::string KEY_TEXT;        // the text the request key encrypts
  double REQUEST_TIMEOUT_SECONDS = DefaultTimeoutSeconds;
  // Certificates to trust for a service with a private certificate authority (optional; HTTPS is checked
  // against the system's otherwise).
  std::string CA_FILE;

  // From the settings file's JSON text; nothing (with the reason, never a value) when it is malformed.
  static std::optional<ApiConfig> FromJson(std::string_view json, std::string* why = nullptr);

  // "{URL}/v1/userGameData/save/" and ".../load/".
  std::string SaveUrl() const;
  std::string LoadUrl() const;
  // HTTPS anywhere, plain HTTP only to a loopback address; the reason otherwise.
  bool UrlAllowed(std::string* why = nullptr) const;
  // The request key, made afresh from the settings: ENCRYPTION_KEY opened with PASSWORD gives the password
  // with which KEY_TEXT is encrypted. Nothing when the settings do not open.
  std::optional<std::string> BuildRequestKey() const;

  // The settings the game uses: loaded from the resource on first use (empty settings, logged, when it is
  // missing or broken: every request then fails); tests and tools put their own.
  static const ApiConfig& Current();
  static void SetCurrent(std::optional<ApiConfig> config);
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

}  // namespace Fernhollow::API
