/*
 * Walks a UI subtree and appends each new text that is not number-like to an export file, wrapped
 * as a table row. partText remembers texts in addht, shared by the calls of one run, and hands
 * each row to WriteFile, which does nothing unless the manager allows writing. addRootText deletes
 * the file but leaves addht alone, so texts already handled are not exported again in that run.
 */
#include "i18n/FileManager.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/utf8.h"
#include "engine/world.h"
#include "i18n/LanguageManager.h"
#include "i18n/subtree.h"

namespace i18n {

engine::RunStatic<std::map<std::string, std::string>> FileManager::addht{{}};

namespace {

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kPrefix = "{\"1.0\",\"\",\"";
constexpr const char* kSuffix = "\"},";

std::string why(int error) { return std::strerror(error); }

}  // namespace

std::string FileManager::exportPath() {
  if (LanguageManager* m = LanguageManager::_instance.get()) return m->export_file;
  return kFixedExportFile;
}

void FileManager::addRootText(engine::SceneObject&) {
  std::error_code ec;
  const std::string path = exportPath();
  std::filesystem::remove(path, ec);
  if (ec) throw std::runtime_error("cannot delete the export file '" + path + "': " + ec.message());
}

void FileManager::partText(engine::SceneObject& gopart) {
  auto& seen = addht.get(gopart.world());
  std::vector<engine::SceneObject*> objects;
  list_subtree(gopart, objects);
  for (engine::SceneObject* o : objects) {
    auto* text = o->get<engine::Text>();
    if (!text) continue;
    const std::string s = text->text;
    if (seen.count(s) || IsNumeric(s, gopart.world().characters())) continue;
    // Marked before the write, so a text met while writing is off stays marked and is not exported
    // later in the same run.
    seen.emplace(s, "");
    try {
      WriteFile(exportPath(), kPrefix + s + kSuffix);
    } catch (...) {
      seen.erase(s);  // not written: a later export after the fault is mended still writes it
      throw;
    }
  }
}

void FileManager::WriteFile(const std::string& Path, const std::string& Strings) {
  LanguageManager* manager = LanguageManager::_instance.get();
  if (!manager || !manager->printTextArrr) return;
  std::FILE* f = std::fopen(Path.c_str(), "ab");
  if (!f) throw std::runtime_error("cannot open the export file '" + Path + "': " + why(errno));
  // Append mode need not start at the end, so seek there first. The size decides whether the
  // byte-order mark is due and is the length to cut back to after a failed write.
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  if (size < 0) {
    int error = errno;
    std::fclose(f);
    throw std::runtime_error("cannot read the size of the export file '" + Path + "': " + why(error));
  }
  // One write of the whole line, undone when it does not land whole.
  std::string line = (size == 0 ? kByteOrderMark : "") + Strings + kLineEnd;
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // ok stands on the right so that flush and close run even after a failed write.
  ok = std::fflush(f) == 0 && ok;
  int error = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::resize_file(Path, std::uintmax_t(size), ec);
    throw std::runtime_error("writing the export file '" + Path + "' failed: " + why(error));
  }
}

bool FileManager::IsNumeric(const std::string& value, const engine::CharacterClasses& characters) {
  // "^[+-]?\\d*[.]?\\d*$": the end also matches just before a final line feed.
  std::string_view s = value;
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  // Empty text passes, as do "+" and "."; "-3.5" passes too, while "1.2.3" fails at its second
  // stop, which is tested as a digit.
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool stop_seen = false;
  while (i < s.size()) {
    if (s[i] == '.' && !stop_seen) {
      stop_seen = true;
      ++i;
      continue;
    }
    if (!characters.is_decimal_digit(engine::next_code_point(s, i))) return false;
  }
  return true;
}

}  // namespace i18n
