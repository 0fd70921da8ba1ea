/*
 * Holds the shown words by language and key, and answers a lookup with a fallback. A hook
 * registered during static initialization runs when a content library opens, reads each language's
 * file and passes it to define(), which replaces that language's table. text() then tries the
 * current language, the default one and finally the key itself. define() and setLanguage() move a
 * shared generation number, which followTextKey() compares to decide whether a kept text must be
 * read again.
 */
#include "engine/content/text_table.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/base/log.h"
#include "engine/content/catalog.h"

namespace eng {

std::string TextTable::fileOf(std::string_view language) {
    return "text/" + std::string(language) + ".yaml";
}

namespace {

// Every content folder that opens may hold the text tables; a folder without any (a test's
// own) leaves the tables that are there. A folder with some but not all of them says which one
// is missing, and that language shows the default one's words.
const bool kReadsTextTablesOnOpen = [] {
    // Registered while the constant above is being initialized, so no other code has to call for
    // it.
    ContentLibrary::addOpenHook([](ContentLibrary& content, std::string& error) {
        std::vector<std::string_view> missing;
        for (std::string_view language : TextTable::kLanguages) {
            const std::string file = TextTable::fileOf(language);
            std::error_code ec;
            // Tests the link itself, so a link to a file that is gone still counts as present and
            // goes on to document(), instead of passing for a missing table.
            if (!std::filesystem::exists(
                    std::filesystem::symlink_status(content.resolve(file), ec))) {
                missing.push_back(language);
                continue;
            }
            std::vector<std::string> errors;
            const ContentValue* doc = content.document(file, errors);
            if (!doc) {
                error = errors.empty() ? file + ": cannot read" : errors.front();
                return false;
            }
            if (!TextTable::instance().define(language, *doc, error)) return false;
        }
        // With nothing found, the folder has no tables at all and no message is due; with at least
        // one found, the missing ones are logged and opening still succeeds.
        if (missing.size() < TextTable::kLanguages.size())
            for (std::string_view language : missing)
                log::error(content.resolve(TextTable::fileOf(language)) + ": missing; " +
                           (language == TextTable::kLanguages[0]
                                ? std::string("texts show as their keys")
                                : "the texts in '" + std::string(language) + "' show in '" +
                                      std::string(TextTable::kLanguages[0]) +
                                      "', the default language"));
        return true;
    });
    return true;
}();

}  // namespace

TextTable& TextTable::instance() {
    static TextTable table;
    return table;
}

bool TextTable::define(std::string_view language, const ContentValue& document,
                       std::string& error) {
    if (!document.isMap()) {
        error = document.where() + ": expected the texts by key (key: \"text\")";
        return false;
    }
    // Filled apart from the live table, so a bad entry returns with the old texts and the
    // generation unchanged.
    Table made;
    for (const auto& [key, value] : document.entries) {
        if (!value.isScalar()) {
            error = value.where() + ": the text of '" + key + "' is not plain text";
            return false;
        }
        // A key given twice keeps its last text.
        made[key] = {value.scalar, value.where()};
    }
    tables_[std::string(language)] = std::move(made);
    ++generation_;
    return true;
}

bool TextTable::setLanguage(std::string_view language) {
    if (std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end()) return false;
    // Choosing the same language again leaves the generation alone, so nothing is reread for it.
    if (language_ != language) {
        language_ = std::string(language);
        ++generation_;
    }
    return true;
}

const TextTable::Table* TextTable::table(std::string_view language) const {
    auto it = tables_.find(language);
    return it == tables_.end() ? nullptr : &it->second;
}

bool TextTable::has(std::string_view key) const {
    return find(kLanguages[0], key) != nullptr;
}

// The pointer leads into the stored table, so it must not be kept across a define() for that
// language.
const std::string* TextTable::find(std::string_view language, std::string_view key) const {
    const Table* t = table(language);
    if (!t) return nullptr;
    auto it = t->find(key);
    return it == t->end() ? nullptr : &it->second.text;
}

std::string TextTable::text(std::string_view key) const {
    if (const std::string* shown = find(language_, key)) return *shown;
    if (const std::string* fallback = find(kLanguages[0], key)) return *fallback;
    return std::string(key);
}

std::vector<std::string> TextTable::keys(std::string_view language) const {
    std::vector<std::string> out;
    if (const Table* t = table(language))
        for (const auto& [key, _] : *t) out.push_back(key);
    return out;
}

std::string TextTable::where(std::string_view language, std::string_view key) const {
    const Table* t = table(language);
    if (!t) return {};
    auto it = t->find(key);
    return it == t->end() ? std::string() : it->second.where;
}

// `shown` goes into `literal`, which resolve() passes over as long as the key is not empty.
LocalText LocalText::ofKey(std::string key, std::string shown) {
    LocalText out(std::move(shown));
    out.key = std::move(key);
    return out;
}

std::string LocalText::resolve() const {
    return key.empty() ? literal : TextTable::instance().text(key);
}

void followTextKey(const std::string& key, std::string& text, uint64_t& readAt) {
    if (key.empty()) return;
    const TextTable& table = TextTable::instance();
    // The generation starts at 1 and only grows, so a readAt of 0 forces the first read. The key
    // is not compared: after changing it, set readAt back to 0.
    if (readAt == table.generation()) return;
    text = table.text(key);
    readAt = table.generation();
}

}  // namespace eng
