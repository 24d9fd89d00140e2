#pragma once
// In-memory settings store: values last for the run. The fallback when no database can be
// opened, and the settings double of tests.
#include <map>
#include <string>

#include "engine/services.h"

namespace engine {

class MemorySettings : public SettingsStore {
 public:
  bool has(std::string_view key) const override { return values_.find(key) != values_.end(); }
  int32_t get(std::string_view key, int32_t fallback = 0) const override {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
  }
  void set(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
  void remove(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  const std::map<std::string, int32_t, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace engine
