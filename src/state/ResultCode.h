#pragma once
// The answers of the game-data service and the local failures of a request, as they travel in
// ResponseData.ResultCode (negative: found on this side or by the server's own faults).
#include <string_view>

namespace Fernhollow::API::UserGameData {

enum class ResultCode : int {
  UNKNOWN_ERROR = -999,
  INTERNAL_ERROR = -5,
  SERVER_ERROR = -4,
  RESPONSE_ERROR = -3,
  HTTP_ERROR = -2,
  NETWORK_ERROR = -1,
  SUCCESS = 0,
  EmptyGameData = 1,
  InvalidGameServiceID = 2,
  InvalidGameServiceAuthID = 3,
  InvalidGameServiceAuth = 4,
  InvalidAccount = 5,
  RequestInvalid = 6,
  ConnectionOverflow = 7,
};

// The enumerator's name ("SUCCESS", "EmptyGameData", ...), the text the result popups show.
std::string_view ResultCodeName(ResultCode code);
// A number from the wire; one that names no code is UNKNOWN_ERROR.
ResultCode ResultCodeFromNumber(long long value);

}  // namespace Fernhollow::API::UserGameData
