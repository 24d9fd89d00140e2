/*
 * Hands out one static object, constructed once even if first calls coincide.
 */
#include "ads/SDKPlatformManager.h"

namespace ads {

SDKPlatformManager& SDKPlatformManager::getInstance() {
  static SDKPlatformManager instance;
  return instance;
}

}  // namespace ads
