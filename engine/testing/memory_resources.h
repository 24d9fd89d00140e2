/*
 * Answers resource lookups from public maps that a test fills directly, matching the path or
 * folder string exactly.
 */
#pragma once
// Resources double: textures and sprite folders registered in memory by the test.
#include <map>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace engine {

class MemoryResources : public Resources {
 public:
  std::shared_ptr<Texture> load_texture(const std::string& path) override {
    // find() rather than operator[], so a miss returns null without adding an empty entry.
    auto it = textures.find(path);
    return it == textures.end() ? nullptr : it->second;
  }
  std::vector<std::shared_ptr<Sprite>> load_all_sprites(const std::string& folder) override {
    auto it = folders.find(folder);
    // An unregistered folder looks the same as an empty one; a hit returns a copy of the list,
    // sharing its sprites.
    return it == folders.end() ? std::vector<std::shared_ptr<Sprite>>{} : it->second;
  }
  std::string streaming_assets_path() const override { return streaming; }
  std::shared_ptr<Font> default_font() override { return font; }

  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, std::vector<std::shared_ptr<Sprite>>> folders;
  std::string streaming = "assets/streaming";
  // Null until a test sets it.
  std::shared_ptr<Font> font;
};

}  // namespace engine
