#pragma once
// The content hash that names a picture by what it holds (dropped pictures are stored under it):
// SHA-256, written as 64 lower-case hex digits. Our own, so the engine and the web build take no
// crypto library for it.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// SHA-256 of `bytes` (FIPS 180-4).
std::array<uint8_t, 32> sha256(std::span<const uint8_t> bytes);
// The same digest as 64 lower-case hex digits: the content hash.
std::string content_hash(std::span<const uint8_t> bytes);

}  // namespace engine
