/*
 * Stores paintings in the browser as text, three decimal numbers followed by the painted bytes in
 * hex. save() encodes and load() decodes, and both test well_formed(), so a painting whose cells
 * don't fit its size is neither written nor returned. A picture without an entry gives none
 * silently, while a damaged entry gives none and a log line.
 */
#include "platform/web/web_paintings.h"

#include <charconv>

#include "engine/printable.h"

namespace platform {

namespace {

// A whole number at the front of `text` (no sign, no leading zeros beyond a lone 0), then one
// space; false when there is none.
bool take_number(std::string_view& text, int32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  size_t used = size_t(end - text.data());
  // An overflow such as 3000000000 comes back as an error code and is refused. The length test has
  // to precede text[used], which would otherwise read past the end.
  if (ec != std::errc() || used == 0 || used >= text.size() || text[used] != ' ' || out < 0) return false;
  // "0 " passes and "07 " does not.
  if (used > 1 && text[0] == '0') return false;
  // Takes one space only; a second would make the next number fail, as from_chars skips no blanks.
  text.remove_prefix(used + 1);
  return true;
}

int hex_digit(char c) {
  // Lower case only, as encode() writes it: 'A' gives -1 and the entry is refused.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

WebPaintings::WebPaintings(engine::Log& log) : log_(log), storage_(log, "paintings") {}

std::string WebPaintings::encode(const engine::Painting& p) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = std::to_string(p.width) + " " + std::to_string(p.height) + " " + std::to_string(p.hints) + " ";
  out.reserve(out.size() + 2 * p.painted.size());
  for (uint8_t b : p.painted) {
    // High half first: 42 is written as "2a", and decode() joins them again as 2 << 4 | 10.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::optional<engine::Painting> WebPaintings::decode(std::string_view text) {
  engine::Painting p;
  if (!take_number(text, p.width) || !take_number(text, p.height) || !take_number(text, p.hints)) return std::nullopt;
  if (text.size() % 2 != 0) return std::nullopt;
  p.painted.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    p.painted.push_back(uint8_t(hi << 4 | lo));
  }
  // Readable text can still hold the wrong number of bytes for its width and height, which only
  // this test finds.
  if (!p.well_formed()) return std::nullopt;
  return p;
}

std::optional<engine::Painting> WebPaintings::load(std::string_view picture) const {
  auto it = storage_.entries().find(std::string(picture));
  if (it == storage_.entries().end()) return std::nullopt;
  std::optional<engine::Painting> p = decode(it->second);
  if (!p)
    log_.write("paintings: the stored painting of '" + engine::printable(picture) + "' is skipped: it is not a painting",
               engine::Severity::warning);
  return p;
}

void WebPaintings::save(std::string_view picture, const engine::Painting& painting) {
  // Refusing here leaves an earlier stored painting of the same picture as it was.
  if (!painting.well_formed()) {
    log_.write("paintings: the painting of '" + engine::printable(picture) + "' is not kept: its cells do not match its size",
               engine::Severity::warning);
    return;
  }
  storage_.set(picture, encode(painting));
}

void WebPaintings::remove(std::string_view picture) { storage_.remove(picture); }

}  // namespace platform
