// The texts behind the fields of a dialog page of the menu screen: each
// field of the page, in field order, is bound to a text block owned here
// for as long as the dialog is open.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

class Session;

class DialogValues {
  public:
    // Binds the page's fields (at most as many as there are texts) and fills
    // them with the texts.
    DialogValues(Session& s, int page, const std::vector<std::string>& texts);
    DialogValues(const DialogValues&) = delete;
    DialogValues& operator=(const DialogValues&) = delete;
    ~DialogValues();

    // The field's text without leading and trailing blanks (empty past the
    // fields).
    std::string text(int i) const;
    void set(int i, std::string_view text);

  private:
    Session& s_;
    int first_;
    int count_;
    std::vector<std::array<uint8_t, 128>> values_;
};

}  // namespace kestra
