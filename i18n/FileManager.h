#pragma once
// Developer tool: collects the texts of a UI subtree into a file, one line per distinct text in the
// shape of a language-table row ({"1.0","","TEXT"},). Writes happen only while the language
// manager exists and has printTextArrr set; the file is the manager's export_file.
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/run_static.h"

namespace engine {
class CharacterClasses;
class SceneObject;
}

namespace i18n {

class FileManager : public engine::ComponentOf<FileManager> {
 public:
  // Texts handled in this run (exported, or seen while writing was off); values are empty.
  static engine::RunStatic<std::map<std::string, std::string>> addht;

  // The export file: the language manager's export_file, or the fixed default without one.
  static std::string exportPath();
  // Deletes the export file if it exists (`gopart` is not used). Throws std::runtime_error naming
  // the path when it can't.
  static void addRootText(engine::SceneObject& gopart);
  // Exports each new, not number-like text of `gopart` and its descendants (inactive ones too),
  // parents first. Throws std::runtime_error naming the path when the file can't be written.
  static void partText(engine::SceneObject& gopart);
  // Appends `Strings` and a line end to the file at `Path` (the byte-order mark first when the
  // file is empty), when writing is on. A failed write leaves the file as it was and throws.
  static void WriteFile(const std::string& Path, const std::string& Strings);
  // Whether the whole text is number-like: optional sign, digits (any Unicode decimal digit, as
  // `characters` knows them), at most one full stop, digits; one line feed may end it.
  static bool IsNumeric(const std::string& value, const engine::CharacterClasses& characters);
};

}  // namespace i18n
