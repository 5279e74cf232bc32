/*
 * Turns result codes into text and wire numbers into codes by walking one table from the top, so
 * both directions know the same set of codes.
 */
#include "state/ResultCode.h"

#include <array>
#include <utility>

namespace Fernhollow::API::UserGameData {

namespace {

// An enumerator without a row here is shown as "UNKNOWN_ERROR" and its number is not recognised,
// so enum and table must grow together.
constexpr std::array<std::pair<ResultCode, std::string_view>, 14> kNames = {{
    {ResultCode::UNKNOWN_ERROR, "UNKNOWN_ERROR"},
    {ResultCode::INTERNAL_ERROR, "INTERNAL_ERROR"},
    {ResultCode::SERVER_ERROR, "SERVER_ERROR"},
    {ResultCode::RESPONSE_ERROR, "RESPONSE_ERROR"},
    {ResultCode::HTTP_ERROR, "HTTP_ERROR"},
    {ResultCode::NETWORK_ERROR, "NETWORK_ERROR"},
    {ResultCode::SUCCESS, "SUCCESS"},
    {ResultCode::EmptyGameData, "EmptyGameData"},
    {ResultCode::InvalidGameServiceID, "InvalidGameServiceID"},
    {ResultCode::InvalidGameServiceAuthID, "InvalidGameServiceAuthID"},
    {ResultCode::InvalidGameServiceAuth, "InvalidGameServiceAuth"},
    {ResultCode::InvalidAccount, "InvalidAccount"},
    {ResultCode::RequestInvalid, "RequestInvalid"},
    {ResultCode::ConnectionOverflow, "ConnectionOverflow"},
}};

}  // namespace

std::string_view ResultCodeName(ResultCode code) {
  for (const auto& [value, name] : kNames)
    if (value == code) return name;
  return "UNKNOWN_ERROR";
}

// The comparison is made in long long: narrowing first could turn 4294967296 into 0 and so report
// SUCCESS for a number that names no code.
ResultCode ResultCodeFromNumber(long long value) {
  for (const auto& entry : kNames)
    if (static_cast<long long>(entry.first) == value) return entry.first;
  return ResultCode::UNKNOWN_ERROR;
}

}  // namespace Fernhollow::API::UserGameData
