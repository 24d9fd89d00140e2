#pragma once
// The pictures of a resource folder as sprites, the same for every backend that reads a folder
// of assets: files named .png, .jpg or .jpeg in name order, each decoded by the backend's decoder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace platform {

// The sprites of <assets_root>/resources/<folder>, named after the file stems; a picture that
// can't be read is left out with a log line, and so is a folder that would lead outside the
// resources folder. A missing folder has no sprites.
std::vector<std::shared_ptr<engine::Sprite>> load_sprite_folder(
    engine::Log& log, const std::string& assets_root, const std::string& folder,
    const std::function<engine::PictureResult(const std::string& path)>& read);

}  // namespace platform
