#pragma once
// engine::Resources over the assets folder: pictures through a PictureDecoder, the UI font by path.
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/picture.h"
#include "engine/resources.h"

namespace platform {

struct ResourcesConfig {
  std::string assets_root;  // empty: find_assets_root()
  std::string font_path;    // empty: find_cjk_font()
  std::shared_ptr<engine::PictureDecoder> pictures{};  // null: a PictureCodec with its default limits
};

class SdlResources : public engine::Resources {
 public:
  SdlResources(engine::Log& log, ResourcesConfig config = {});

  // A PNG or JPEG file, relative to the assets folder or absolute; null and a log line on failure.
  std::shared_ptr<engine::Texture> load_texture(const std::string& path) override;
  // The same without the log line: the texture or the decoder's reason.
  engine::PictureResult read_picture(const std::string& path) override;
  // A PNG through libpng.
  std::string write_picture(const std::string& path, const engine::Texture& picture) override;
  // Every PNG / JPEG in assets/resources/<folder>, as sprites named after the file stem, by name.
  std::vector<std::shared_ptr<engine::Sprite>> load_all_sprites(const std::string& folder) override;
  // <assets>/streaming
  std::string streaming_assets_path() const override;
  // The font found at start, or null (logged once at start).
  std::shared_ptr<engine::Font> default_font() override { return font_; }

  const std::string& assets_root() const { return root_; }

 private:
  engine::Log& log_;
  std::string resolve(const std::string& path) const;

  std::string root_;
  std::shared_ptr<engine::Font> font_;
  std::shared_ptr<engine::PictureDecoder> pictures_;
};

}  // namespace platform
