#pragma once
// The game's built-in translation table: 155 phrases, each once in Chinese (column 1) and once in
// English (column 2), with the version tag "1.0" in column 0. Column numbers are the language
// types of LanguageManager (1 Chinese, 2 English). Row order matters: lookups take the first
// match, and several phrases occur more than once. Constant data; nothing writes to it.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

class LanguageConfig {
 public:
  LanguageConfig() = default;

  static constexpr size_t kRows = 155;
  static constexpr size_t kColumns = 3;
  // Cell [row][column], UTF-8, rows and columns from 0.
  static const std::array<std::array<std::string_view, kColumns>, kRows> languageArray;
  // Created empty; nothing reads it.
  static const std::vector<std::string> arlarr;
};

}  // namespace i18n
