/*
 * Reads the service settings from JSON, builds the request addresses from them, decides whether
 * the base address may be used, and makes the request key. FromJson yields either a complete
 * ApiConfig or nothing, and the other methods work on the fields it filled. UrlAllowed is a
 * separate check that FromJson does not make, so a parsed config can still hold a refused address.
 */
#include "state/ApiConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "state/Encryption.h"

namespace Fernhollow::API {

namespace {

void Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  if (h == "localhost" || h == "::1" || h == "[::1]") return true;
  if (!h.starts_with("127.")) return false;
  int parts = 0, digits = 0;
  for (char c : h) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

std::optional<ApiConfig> ApiConfig::FromJson(std::string_view text, std::string* why) {
  // With exceptions turned off, bad JSON comes back as a discarded value, refused below like any
  // other non-object.
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Fail(why, "the settings are not a JSON object");
    return std::nullopt;
  }
  ApiConfig c;
  for (auto [name, target] : {std::pair{"URL", &c.URL}, std::pair{"GAME_SERVICE_ID", &c.GAME_SERVICE_ID},
                              std::pair{"ENCRYPTION_KEY", &c.ENCRYPTION_KEY}, std::pair{"PASSWORD", &c.PASSWORD},
                              std::pair{"KEY_TEXT", &c.KEY_TEXT}}) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) {
      Fail(why, std::string(name) + " is missing or not a string");
      return std::nullopt;
    }
    *target = it->get<std::string>();
  }
  if (auto it = j.find("REQUEST_TIMEOUT_SECONDS"); it != j.end()) {
    if (!it->is_number() || !(it->get<double>() > 0)) {
      Fail(why, "REQUEST_TIMEOUT_SECONDS is not a positive number");
      return std::nullopt;
    }
    c.REQUEST_TIMEOUT_SECONDS = it->get<double>();
  }
  if (auto it = j.find("CA_FILE"); it != j.end()) {
    if (!it->is_string()) {
      Fail(why, "CA_FILE is not a string");
      return std::nullopt;
    }
    c.CA_FILE = it->get<std::string>();
  }
  while (!c.URL.empty() && c.URL.back() == '/') c.URL.pop_back();
  return c;
}

// FromJson strips trailing slashes from URL, so the join gives a single slash; a URL set by hand
// must have none either.
std::string ApiConfig::SaveUrl() const { return URL + "/" + std::string(VERSION) + "/" + std::string(SAVE_PATH) + "/"; }
std::string ApiConfig::LoadUrl() const { return URL + "/" + std::string(VERSION) + "/" + std::string(LOAD_PATH) + "/"; }

bool ApiConfig::UrlAllowed(std::string* why) const {
  const std::string url = Lower(URL);
  const bool https = url.starts_with("https://");
  if (!https && !url.starts_with("http://")) {
    Fail(why, "the service address is not an http or https address");
    return false;
  }
  // Lowering the case keeps the length, so the prefix lengths 8 and 7 fit the original text too.
  std::string_view rest = std::string_view(URL).substr(https ? 8 : 7);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) {
    Fail(why, "the service address carries a user name");
    return false;
  }
  std::string_view host = rest;
  if (host.starts_with("[")) {
    // Colons inside the brackets belong to the address: [::1]:8080 gives [::1].
    host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) {
    Fail(why, "the service address names no host");
    return false;
  }
  if (!https && !IsLoopbackHost(host)) {
    Fail(why, "plain http is only allowed to this machine; the service address must be https");
    return false;
  }
  return true;
}

std::optional<std::string> ApiConfig::BuildRequestKey() const {
  Library::Encryption encryption;
  auto keyPassword = encryption.Decrypt(ENCRYPTION_KEY, PASSWORD);
  if (!keyPassword || KEY_TEXT.empty()) return std::nullopt;
  return encryption.Encrypt(KEY_TEXT, *keyPassword);
}

}  // namespace Fernhollow::API
