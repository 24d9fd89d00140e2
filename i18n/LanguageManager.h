#pragma once
// The one language manager of the running game: decides between Chinese and English (the ad
// manager's domestic-region flag), translates the texts of a subtree through the language table,
// gives them the manager's font, and swaps pictures and sprite-swap button sprites for the
// same-named replacements loaded at creation from the resource folders under "chinese/".
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/run_static.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace i18n {

// Where the text export writes unless the scene says otherwise.
inline constexpr const char kFixedExportFile[] = "E:/languageconfig.txt";

class LanguageManager : public engine::ComponentOf<LanguageManager> {
 public:
  // --- scene values
  bool isChinese = false;               // the scene's texts are written in Chinese
  std::shared_ptr<engine::Font> font;   // given to every text of a translation pass
  bool printTextArrr = false;           // lets FileManager write the export file
  std::string export_file = kFixedExportFile;  // where FileManager writes

  // --- state
  int32_t languagType = 1;  // 1 Chinese, 0 not Chinese once the language has been asked
  std::vector<std::shared_ptr<engine::Sprite>> spriteArr;  // the last folder's replacements
  std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> ht;  // every replacement; first wins

  // The shared manager.
  static engine::Ref<LanguageManager> _instance;
  // Key column of the table and number of the source language: 2 English, 1 Chinese. Per run.
  static engine::RunStatic<int32_t> changeType;

  // Replacement folders, loaded in this order.
  static const std::vector<std::string>& replacement_folders();

  void on_create() override;

  // The current language, 1 Chinese or 2 English, from the ad manager's domestic flag. Throws
  // std::logic_error when the language manager or the ad manager is missing.
  static int getLanguageType();
  // The translation of `str` into the current language (first row whose key column equals it
  // exactly), or `str` itself. Throws like getLanguageType.
  static std::string getLanguageText(const std::string& str);
  // A translation pass over the scene object named "Canvas".
  void changeText();
  // A translation pass over `gopart` and every descendant, inactive ones included.
  void changeTextPart(engine::SceneObject& gopart);
  // Swaps the sprite of `img` for the first replacement of the same name in spriteArr.
  void changeEnglishImage(engine::Image& img);
  // The manager, or a std::logic_error naming what is missing.
  static LanguageManager& shared();
};

}  // namespace i18n
