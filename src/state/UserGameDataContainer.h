#pragma once
// One request to the game-data service: the record with a request key made afresh, sent as a JSON POST on
// the engine's web requests, its answer mapped to a ResponseData and handed to the callback on the main
// thread. Made with std::make_shared (the request keeps its container alive until the answer); one request
// per container. Nothing it sends or receives is logged: the body carries the key and the account password.
#include <functional>
#include <memory>
#include <string>

#include "engine/store/Http.h"
#include "state/ApiConfig.h"
#include "state/Encryption.h"
#include "state/UserGameDataRecords.h"

namespace Fernhollow::API::UserGameData {

class UserGameDataContainer : public std::enable_shared_from_this<UserGameDataContainer> {
 public:
  static constexpr long RESPONSE_RESULT_OK = 200;
  using Callback = std::function<void(const ResponseData&)>;

  // With the game's settings (ApiConfig::Current), or with the ones given.
  UserGameDataContainer();
  explicit UserGameDataContainer(ApiConfig config);

  void Save(const std::string& myGameData, Callback callback);
  void Load(Callback callback);
  void SetAccount(const std::string& myEmail, const std::string& myPassword);

  // The answer to a finished web request, as the callback gets it.
  static ResponseData MapResult(const engine::HttpResult* result);

 private:
  void Send(const std::string& url, std::string body, Callback* callback);
  void Deliver(Callback* callback, const ResponseData& response);

  ApiConfig config_;
  Library::Encryption _encryption;
  engine::Http::RequestId _request = 0;
  RequestSaveData _requestSaveData;
  Callback _onResponseSave;
  RequestLoadData _requestLoadData;
  Callback _onResponseLoad;
  std::string _email;
  std::string _password;
  std::string _saveUrl;
  std::string _loadUrl;
};

}  // namespace Fernhollow::API::UserGameData
