// The words the game shows, one table per language, each a content file of `key: text` lines:
//
//   content/text/ja.yaml      title.tap: "タップして スタート"
//   content/text/en.yaml      title.tap: "Tap to start"
//
// Content names a text by its key where it would write the words (`text: {key: title.tap}`),
// and code by the same keys. One language is shown at a time; the first of kLanguages is the
// default, and the fallback for a key another table lacks. A key no table has shows as itself,
// so a typo is seen on the screen and logged with its file and line, and nothing crashes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/value.h"

namespace eng {

class TextTable {
  public:
    // The languages there are tables for, by their two-letter codes; the first is the default.
    static constexpr std::array<std::string_view, 2> kLanguages{"ja", "en"};

    static TextTable& instance();
    // The content file of a language's table ("text/ja.yaml").
    static std::string fileOf(std::string_view language);

    // Takes a language's table from its document (a map of keys to texts), replacing the one it
    // had. False with `error` ("file:line: ...") for anything but a map of keys to plain texts.
    bool define(std::string_view language, const ContentValue& document, std::string& error);
    // Shows another language from now on; false (nothing changes) for a code not in kLanguages.
    bool setLanguage(std::string_view language);
    const std::string& language() const { return language_; }

    // Whether the default language's table has the key.
    bool has(std::string_view key) const;
    // The text of `key` in one language, or null.
    const std::string* find(std::string_view language, std::string_view key) const;
    // The text of `key` in the language shown: else the default language's, else the key itself.
    std::string text(std::string_view key) const;
    // Every key of a language's table, in order, and the place each was written.
    std::vector<std::string> keys(std::string_view language) const;
    std::string where(std::string_view language, std::string_view key) const;

    // Moves whenever what `text` answers may have changed (a table defined, the language
    // switched): a shown text that read its words at another generation reads them again.
    uint64_t generation() const { return generation_; }

  private:
    struct Entry {
        std::string text;
        std::string where;
    };
    using Table = std::map<std::string, Entry, std::less<>>;
    const Table* table(std::string_view language) const;

    std::map<std::string, Table, std::less<>> tables_;
    std::string language_{kLanguages[0]};
    uint64_t generation_ = 1;
};

// The words a content field gives: written out (`"CheckPoint!"`) or named by a key
// (`{key: sign.stage1.launch}`), which follows the language shown.
struct LocalText {
    std::string literal;
    std::string key;

    LocalText() = default;
    LocalText(std::string words) : literal(std::move(words)) {}  // written out
    LocalText(const char* words) : literal(words) {}
    static LocalText ofKey(std::string key, std::string shown = {});
    // The words to show now.
    std::string resolve() const;
};

// Keeps a shown text in the language shown: `text` is read again from `key` when the table's
// generation has moved since `readAt`. Nothing happens for an empty key (words set by code).
void followTextKey(const std::string& key, std::string& text, uint64_t& readAt);

}  // namespace eng
