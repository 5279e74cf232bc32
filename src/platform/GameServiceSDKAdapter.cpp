/*
 * Starts the save and load requests of the cloud copy and passes each answer to the caller's
 * listener.
 */
#include "platform/GameServiceSDKAdapter.h"

#include <memory>

#include "state/DataManager.h"
#include "state/UserGameDataContainer.h"

namespace vask::plugin {

using Fernhollow::API::UserGameData::ResponseData;
using Fernhollow::API::UserGameData::UserGameDataContainer;

void GameServiceSDKAdapter::SaveGameDataToServer(net::IDataServerCallbackListener* listener) {
  auto container = std::make_shared<UserGameDataContainer>();
  // The JSON is built here, before the request starts, so progress made while the save is under
  // way is not in it.
  const std::string gameData = Fernhollow::API::UserGameData::ToJson(util::DataManager::GenerateUploadSaveData());
  // Only the raw listener pointer is captured, so it must outlive the answer; a null listener
  // drops it.
  container->Save(gameData, [listener](const ResponseData& response) {
    if (listener) listener->OnSaveComplete(response);
  });
}

void GameServiceSDKAdapter::LoadGameDataFromServer(net::IDataServerCallbackListener* listener) {
  auto container = std::make_shared<UserGameDataContainer>();
  container->Load([listener](const ResponseData& response) {
    if (listener) listener->OnLoadComplete(response);
  });
}

}  // namespace vask::plugin
