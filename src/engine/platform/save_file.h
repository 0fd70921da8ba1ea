// The save file carried between machines (a phone's browser and a desktop): handed out as a
// file the player keeps, and taken back from one the player picks. In a browser the page
// downloads it as prefs.txt and opens its file picker; a desktop build writes it beside the save
// and reads the one the player put there (or takes --import-save FILE at start).
#pragma once

#include <optional>
#include <string>

namespace eng {
class Store;
}

namespace eng::platform {

// Where a desktop build writes the save it hands out and reads the one it takes back.
std::string exportedSavePath(const Store& store);
std::string importedSavePath(const Store& store);

// Hands the store's file to the player. Returns where it went, for the log and the player ("the
// browser's downloads" in a browser, the path elsewhere); empty when it could not be written
// (logged with the path and the reason).
std::string exportSaveFile(const Store& store);

// Asks the player for a save file: a browser opens its file picker (a cancelled picker brings
// nothing); a desktop build reads importedSavePath at once. The file arrives through
// takePickedSaveFile, a frame or more later in a browser.
void pickSaveFile(const Store& store);

struct PickedSaveFile {
    std::string name;   // the file's name, for the log
    std::string bytes;  // its contents, unread; empty when `error` is set
    std::string error;  // it could not be read (missing, too big, not a file)
};
std::optional<PickedSaveFile> takePickedSaveFile();

// Reads a file the player names (the desktop's --import-save, the page's pick): at most a
// save's plausible size, so a wrong pick cannot fill the memory.
PickedSaveFile readSaveFile(const std::string& path);
void notePickedSaveFile(PickedSaveFile file);

}  // namespace eng::platform
