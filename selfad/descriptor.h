#pragma once
// The self-ad descriptor the host answers with ("clickBnText,Play;logo,URL;img,URL;icon,URL;"),
// and which picture locations in it the panel may fetch.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace selfad {

struct Descriptor {
  std::vector<std::pair<std::string, std::string>> fields;  // key, value; in text order, keys unique
  std::vector<std::string> problems;                        // what was wrong with the text, one line each
  // The value of `key`; empty when the descriptor has no such key.
  std::string value(std::string_view key) const;
};

// Splits at ";" into fields and each field at "," into key and value (further pieces dropped).
// Empty keys are skipped; a field without "," and a repeated key (the first one stays) are skipped
// and named in `problems`. A value ending in ".short.webp" loses every ".short.webp" in it.
Descriptor parse_descriptor(std::string_view text);

struct PictureSource {
  std::string location;  // what to fetch: the URL, or the file path
  std::string refusal;   // why it may not be fetched; empty when it may
  bool ok() const { return refusal.empty(); }
};

// An http or https URL, or a file path (relative to the working folder, or absolute) that lies
// inside `streaming_root` without any ".." segment. Anything else is refused with a reason.
PictureSource picture_source(std::string_view url, const std::string& streaming_root);

}  // namespace selfad
