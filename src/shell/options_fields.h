// The settings that a dialog page of the configuration edits, bound to its
// fields: each field gets a value block filled from its setting, and the
// edited texts go back into the settings afterwards.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestra {

class Session;

// One setting behind a field: a whole text, or one character of it.
struct SettingRef {
    std::string* text;
    int position = -1;  // -1 the whole text, else the character at this position
    bool trim = false;  // free texts lose their trailing blanks when stored back
};

class OptionFields {
  public:
    // Binds the fields of the menu screen's page, in field order, to the settings.
    OptionFields(Session& s, int page, std::vector<SettingRef> settings);
    OptionFields(const OptionFields&) = delete;
    OptionFields& operator=(const OptionFields&) = delete;
    // Unbinds the fields, whose values lived here.
    ~OptionFields();
    // Fills the fields' values from the settings again.
    void load();
    // Stores the fields' texts into the settings.
    void store();

  private:
    Session& s_;
    int first_;
    std::vector<SettingRef> settings_;
    std::vector<std::array<uint8_t, 128>> values_;
};

}  // namespace kestra
