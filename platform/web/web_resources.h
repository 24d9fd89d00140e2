#pragma once
// engine::Resources over the assets the page ships (packed into the data file, mounted at
// kWebAssetsRoot): pictures through BrowserPictures, text in the browser's fonts.
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/web/browser_pictures.h"

namespace platform {

// Where the data file's assets appear in the page's file system.
inline constexpr const char kWebAssetsRoot[] = "/assets";

class WebResources : public engine::Resources {
 public:
  // `font_families`: the CSS font family list every text is drawn in.
  WebResources(engine::Log& log, std::shared_ptr<BrowserPictures> pictures, std::string font_families);

  // A picture, relative to the assets or absolute; null and a log line on failure.
  std::shared_ptr<engine::Texture> load_texture(const std::string& path) override;
  // The same without the log line: the texture or the reason.
  engine::PictureResult read_picture(const std::string& path) override;
  // Every PNG / JPEG in assets/resources/<folder>, as sprites named after the file stem, by name.
  std::vector<std::shared_ptr<engine::Sprite>> load_all_sprites(const std::string& folder) override;
  std::string streaming_assets_path() const override;
  std::shared_ptr<engine::Font> default_font() override { return font_; }

 private:
  std::string resolve(const std::string& path) const;
  engine::Log& log_;
  std::shared_ptr<BrowserPictures> pictures_;
  std::shared_ptr<engine::Font> font_;
};

}  // namespace platform
