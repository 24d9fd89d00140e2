/*
 * Turns the host's answer into key/value fields and decides which picture locations may be
 * fetched. parse_descriptor never rejects a whole text: it keeps the usable fields and describes
 * the others in a bounded list of problems. picture_source works on one URL taken from such a
 * field or built by the panel, and returns either a location or a reason for refusal. Host text
 * quoted in these messages goes through excerpt, which limits its length.
 */
#include "selfad/descriptor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/printable.h"

namespace selfad {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kShortWebp = ".short.webp";
constexpr size_t kProblemsListed = 4;  // a hostile text must not flood the log

// A short piece of the host's text, as a log line may show it.
std::string excerpt(std::string_view s) { return engine::printable(s, 60); }

// Every ".short.webp" removed in one pass, left to right.
std::string without_short_webp(std::string_view v) {
  // Text joined by a removal is not searched again: "a.short.webp.b.short.webp" becomes "a.b", but
  // "a.short.short.webp.webp" becomes "a.short.webp".
  std::string out;
  for (size_t at = 0;;) {
    size_t hit = v.find(kShortWebp, at);
    out.append(v.substr(at, hit == std::string_view::npos ? std::string_view::npos : hit - at));
    if (hit == std::string_view::npos) return out;
    at = hit + kShortWebp.size();
  }
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool is_scheme(std::string_view s) {
  // The cast matters because the <cctype> functions are undefined for negative values, which a
  // plain char above 127 can have.
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

}  // namespace

std::string Descriptor::value(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  // A missing key and a key with an empty value look the same to the caller.
  return {};
}

Descriptor parse_descriptor(std::string_view text) {
  Descriptor d;
  // The views point into `text`, which outlives this set; the keys kept in the result are copied
  // to strings.
  std::set<std::string_view> seen;
  size_t unlisted = 0;
  auto problem = [&](std::string line) {
    if (d.problems.size() < kProblemsListed) d.problems.push_back(std::move(line));
    else ++unlisted;
  };
  // With "<=" a text ending in ";" yields one last empty field, which the empty-key test drops
  // without a problem line.
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find(';', start), text.size());
    std::string_view field = text.substr(start, end - start);
    start = end + 1;
    size_t comma = field.find(',');
    std::string_view key = field.substr(0, comma);
    if (key.empty()) continue;
    if (comma == std::string_view::npos) {
      problem("field '" + excerpt(field) + "' has no ',' and is skipped");
      continue;
    }
    // A key is recorded only once its field has a comma, so in "logo;logo,U" the first field is
    // reported and the second still supplies the value U.
    if (!seen.insert(key).second) {
      problem("key '" + excerpt(key) + "' repeats; its first value stays");
      continue;
    }
    std::string_view rest = field.substr(comma + 1);
    // The value ends at the second comma: "img,U,x" gives "U".
    std::string_view value = rest.substr(0, rest.find(','));
    d.fields.emplace_back(std::string(key), value.ends_with(kShortWebp) ? without_short_webp(value)
                                                                       : std::string(value));
  }
  // Six problems give four lines and then "2 more problems".
  if (unlisted > 0) d.problems.push_back(std::to_string(unlisted) + " more problems");
  return d;
}

PictureSource picture_source(std::string_view url, const std::string& streaming_root) {
  PictureSource s{std::string(url), {}};
  const size_t colon = url.find(':');
  // A colon marks a scheme only before the first "/", "?" or "#", so "pics/a:b.png" is a path. A
  // drive letter as in "C:/x.png" counts as the scheme "c" and is refused.
  if (colon != std::string_view::npos && colon < url.find_first_of("/?#") && is_scheme(url.substr(0, colon))) {
    const std::string scheme = lower(url.substr(0, colon));
    // The scheme is compared in lower case, but the location keeps the spelling it came with.
    // "http:x" without "//" is refused below.
    if ((scheme == "http" || scheme == "https") && url.substr(colon + 1, 2) == "//") return s;
    s.refusal = "scheme '" + excerpt(scheme) + "' refused: only http, https and files in the streaming assets";
    return s;
  }
  if (url.empty()) {
    s.refusal = "no URL";
    return s;
  }
  // System calls read a path up to its first NUL, so the file opened would differ from the path
  // checked here.
  if (url.find('\0') != std::string_view::npos) {
    s.refusal = "a NUL character in the path";
    return s;
  }
  for (size_t start = 0; start <= url.size();) {
    size_t end = std::min(url.find('/', start), url.size());
    // This runs before lexically_normal, which would fold "a/../b" to "b" and hide the segment.
    // Only a whole segment counts: "..a" passes.
    if (url.substr(start, end - start) == "..") {
      s.refusal = "'..' in the path";
      return s;
    }
    start = end + 1;
  }
  std::error_code ec;
  fs::path root = streaming_root.empty() ? fs::path() : fs::absolute(streaming_root, ec).lexically_normal();
  if (root.empty() || ec) {
    s.refusal = "no streaming assets folder to read files from";
    return s;
  }
  // A trailing slash would leave an empty last element in root, which no file below it could match
  // in the comparison.
  if (!root.has_filename()) root = root.parent_path();  // "/a/b/" -> "/a/b"
  fs::path file = fs::absolute(fs::path(std::string(url)), ec).lexically_normal();
  if (ec) {
    s.refusal = "the path can't be resolved (" + ec.message() + ")";
    return s;
  }
  // Comparing path elements instead of characters keeps "/a/bc/x.png" out of the root "/a/b". The
  // file must also have a non-empty element after the root, so the folder itself is refused.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (r != root.end() || f == file.end() || f->empty()) {
    s.refusal = "outside the streaming assets";
    return s;
  }
  // The caller gets the absolute, normalised path that was compared, not the text it passed in.
  s.location = file.string();
  return s;
}

}  // namespace selfad
