/*
 * Sends a save or load request to the game-data service and brings its outcome back as a
 * ResponseData. Save and Load store the callback, fill the request record, add a key and pass the
 * JSON to Send, whose completion handler runs MapResult. Failures found before sending go through
 * Deliver instead, so the caller gets its result by the same callback. The account has to be set
 * before Save or Load, since both copy it into the record at once.
 */
#include "state/UserGameDataContainer.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/store/DeviceInfo.h"

namespace Fernhollow::API::UserGameData {

namespace {

ResponseData Local(ResultCode code, std::string description) {
  ResponseData r;
  r.resultCode = code;
  r.Description = std::move(description);
  return r;
}

}  // namespace

UserGameDataContainer::UserGameDataContainer() : UserGameDataContainer(ApiConfig::Current()) {}

// The URLs are built from config_, not from the parameter, which has been moved from by then. This
// relies on config_ being declared before _saveUrl and _loadUrl in the class, as members are
// initialised in declaration order.
UserGameDataContainer::UserGameDataContainer(ApiConfig config)
    : config_(std::move(config)), _saveUrl(config_.SaveUrl()), _loadUrl(config_.LoadUrl()) {}

void UserGameDataContainer::SetAccount(const std::string& myEmail, const std::string& myPassword) {
  _email = myEmail;
  _password = myPassword;
}

namespace {

// The members both requests share, from the settings, the account and this device.
template <class Request>
void Fill(Request& r, const ApiConfig& config, const std::string& email, const std::string& password) {
  r.GameServiceId = config.GAME_SERVICE_ID;
  r.AppUUID = engine::DeviceInfo::UniqueId();
  r.Email = email;
  r.Password = password;
  r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
  // This is the protocol's record; the engine class of the same name, used above for the UUID,
  // needs its engine:: prefix.
  r.deviceInfo = DeviceInfo::OfThisDevice();
}

}  // namespace

void UserGameDataContainer::Save(const std::string& myGameData, Callback callback) {
  _onResponseSave = std::move(callback);
  // Starts from an empty record so no field of an earlier request is carried over.
  _requestSaveData = {};
  Fill(_requestSaveData, config_, _email, _password);
  _requestSaveData.GameData = myGameData;
  // The key is made for this request alone.
  auto key = config_.BuildRequestKey();
  // Without a key nothing is sent, and the callback gets INTERNAL_ERROR.
  if (!key) return Deliver(&_onResponseSave, Local(ResultCode::INTERNAL_ERROR, "the service settings do not open"));
  _requestSaveData.Key = *key;
  Send(_saveUrl, ToJson(_requestSaveData), &_onResponseSave);
}

void UserGameDataContainer::Load(Callback callback) {
  _onResponseLoad = std::move(callback);
  _requestLoadData = {};
  Fill(_requestLoadData, config_, _email, _password);
  auto key = config_.BuildRequestKey();
  if (!key) return Deliver(&_onResponseLoad, Local(ResultCode::INTERNAL_ERROR, "the service settings do not open"));
  _requestLoadData.Key = *key;
  Send(_loadUrl, ToJson(_requestLoadData), &_onResponseLoad);
}

void UserGameDataContainer::Send(const std::string& url, std::string body, Callback* callback) {
  std::string why;
  // Checked before the request is built; the reason lands in the response's Description.
  if (!config_.UrlAllowed(&why)) return Deliver(callback, Local(ResultCode::NETWORK_ERROR, why));
  engine::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = std::move(body);
  request.timeoutSeconds = config_.REQUEST_TIMEOUT_SECONDS;
  request.maxBodyBytes = ApiConfig::MaxResponseBytes;
  // A redirect could lead from https to a plain address; the service never sends one.
  request.followRedirects = false;
  request.caFile = config_.CA_FILE;
  // The callback pointer refers to a member of this container, so the handler must hold the
  // container as well as the pointer. shared_from_this throws if no shared_ptr owns the object.
  auto self = shared_from_this();
  _request = engine::Http::Send(std::move(request), [self, callback](const engine::HttpResult& result) {
    // An id of 0 here means no request is on record, and the null pointer makes MapResult answer
    // INTERNAL_ERROR.
    ResponseData response = MapResult(self->_request != 0 ? &result : nullptr);
    self->_request = 0;
    // The stored function may be empty, and calling an empty std::function throws.
    if (*callback) (*callback)(response);
  });
}

// Local failures too reach the callback on a later frame, as an answer would.
void UserGameDataContainer::Deliver(Callback* callback, const ResponseData& response) {
  auto self = shared_from_this();
  // The response is captured by copy, because the callers pass a temporary that is gone before the
  // posted task runs.
  engine::PostToMainThread([self, callback, response] {
    if (*callback) (*callback)(response);
  });
}

ResponseData UserGameDataContainer::MapResult(const engine::HttpResult* result) {
  if (!result) return Local(ResultCode::INTERNAL_ERROR, "INTERNAL_ERROR");
  switch (result->kind) {
    case engine::HttpResultKind::NetworkError:
    case engine::HttpResultKind::Timeout:
      return Local(ResultCode::NETWORK_ERROR, result->error);
    case engine::HttpResultKind::HttpError:
      return Local(ResultCode::HTTP_ERROR, result->error);
    case engine::HttpResultKind::Status:
      return Local(ResultCode::RESPONSE_ERROR, result->error);
    case engine::HttpResultKind::Ok:
      break;
  }
  // Only status 200 goes on to parsing: a 204 reported as Ok still becomes RESPONSE_ERROR.
  if (result->status != RESPONSE_RESULT_OK) return Local(ResultCode::RESPONSE_ERROR, result->error);
  auto parsed = ParseResponseData(result->BodyText());
  if (!parsed) return Local(ResultCode::RESPONSE_ERROR, "the answer is not a ResponseData: " + parsed.error);
  // The result code in the body is passed on as it is, so a refusal by the service arrives here as
  // a parsed response.
  return *parsed.value;
}

}  // namespace Fernhollow::API::UserGameData
