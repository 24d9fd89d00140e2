#pragma once
// engine::PaintingStore in the browser: the "paintings" namespace of BrowserStorage, each
// painting stored under its picture's key as "WIDTH HEIGHT HINTS CELLS", CELLS the painted bits'
// bytes in hex. An entry that is not a well-formed painting (damaged, or written by something
// else) is skipped with a log line naming it when it is read, and replaced by the next save.
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/web/browser_storage.h"

namespace platform {

class WebPaintings : public engine::PaintingStore {
 public:
  explicit WebPaintings(engine::Log& log);

  std::optional<engine::Painting> load(std::string_view picture) const override;
  void save(std::string_view picture, const engine::Painting& painting) override;
  void remove(std::string_view picture) override;

  // A painting as stored, and back; none when the text is not a well-formed painting.
  static std::string encode(const engine::Painting& painting);
  static std::optional<engine::Painting> decode(std::string_view text);

 private:
  engine::Log& log_;
  BrowserStorage storage_;
};

}  // namespace platform
