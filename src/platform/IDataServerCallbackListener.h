#pragma once
// Who hears the game-data service's answers (on the main thread).
#include "state/UserGameDataRecords.h"

namespace vask::net {

class IDataServerCallbackListener {
 public:
  virtual void OnSaveComplete(const Fernhollow::API::UserGameData::ResponseData& response) = 0;
  virtual void OnLoadComplete(const Fernhollow::API::UserGameData::ResponseData& response) = 0;

 protected:
  ~IDataServerCallbackListener() = default;
};

}  // namespace vask::net
