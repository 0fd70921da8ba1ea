// The command line's one-shot tools: each does its one job on the save or the content, prints
// what it found and gives the exit status (0, or 1 with the reason logged).
#pragma once

#include <string>

namespace eng {
class ContentLibrary;
class Store;
}  // namespace eng

namespace chargeball::tools {

// --import-save FILE: a save carried from another machine taken in place of `store`'s; the run
// then plays on. False, with the reason logged and the save kept, when FILE is not a save.
bool importSave(eng::Store& store, const std::string& file);

// --print-prefs: every saved key as Key=Value, sorted.
int printPrefs(const eng::Store& store);

// --share STAGE: the stage's kept best run written beside the save as a file to send, and its
// link's text printed.
int shareRun(eng::Store& store, const eng::ContentLibrary& content, const std::string& stage);

// --measure-mix FILE: a raw float stereo recording of the game's output measured.
int measureMix(const std::string& file, double onsetStep);

// --render-sound SOUND:FILE: a sound of the content written as a WAV file, and its figures.
int renderSound(const eng::ContentLibrary& content, const std::string& sound,
                const std::string& wavFile);

// --to-tiled IN:OUT: a YAML layout of the content written as a Tiled map beside it, read
// back and compared object by object before the file is written.
int stageToTiled(eng::ContentLibrary& content, const std::string& layout, const std::string& map);

// --tiled-types FILE: the templates as the level editor's object types, and a palette map of
// one copy of each beside the stages' maps.
int writeTiledTypes(eng::ContentLibrary& content, const std::string& file);

}  // namespace chargeball::tools
