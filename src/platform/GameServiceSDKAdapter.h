#pragma once
// The game-service adapter: builds the upload from the two save files and starts the requests of the cloud
// copy, each on a container of its own.
#include "platform/IDataServerCallbackListener.h"

namespace vask::plugin {

class GameServiceSDKAdapter {
 public:
  // Nothing to set up: the requests read their settings when made.
  void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

  void SaveGameDataToServer(net::IDataServerCallbackListener* listener);
  void LoadGameDataFromServer(net::IDataServerCallbackListener* listener);

 private:
  bool initialized_ = false;
};

}  // namespace vask::plugin
