// The content folder: the catalogue of scenes and templates by name, and their text files read
// into descriptions (plain trees of content values, each with its file and line). The scene
// layer builds objects from a description (scene/scene_builder.h); nothing here knows them.
//
//   content/catalog.yaml      scenes: {TitleScene: scenes/TitleScene.yaml, ...}
//                             templates: {Coin: templates/Coin.yaml, ...}
//   content/catalog.d/*.yaml  more of the same, one file per part of the game
//
// A scene file lists its objects; a template file holds exactly one root object:
//
//   objects:
//     - name: FadePanel
//       tag: Untagged            # optional
//       active: true             # optional
//       position: [0, 0, 0]      # [x, y] or [x, y, z]
//       rotation: 90             # degrees about z, or [x, y, z]
//       scale: 1                 # a number, [x, y] or [x, y, z]
//       components:
//         - FadePanel: {fadeImage: FadePanel/Cover, fadeTime: 1}
//       children: [...]
//     - template: Coin           # a copy of a template, with its own name and placement
//       name: Coin (2)
//       position: [4, 2]
//
// Links are written as an object's name (unique in the file) or its path from a root
// ("FadePanel/Cover"). Every problem is reported as `file:line: message`; a file with any
// problem builds nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/value.h"

namespace eng {

// Parses a YAML document into content values with their lines. False with `error` set
// ("file:line: message") when the text is not valid YAML.
bool parseContentText(const std::string& text, const std::string& fileName, ContentValue& out,
                      std::string& error);

class ContentLibrary {
  public:
    // Reads the catalogue of the content folder. Null with `error` when it cannot.
    static std::shared_ptr<ContentLibrary> open(const std::string& folder, std::string& error);
    // Adds a second content folder over this one (the tests' own layouts): its catalogue's
    // names join this one's (a name listed in both is an error), and a relative path is looked
    // for in the added folders first. False with `error` when its catalogue cannot be read.
    bool addFolder(const std::string& folder, std::string& error);
    // A scene file from anywhere (a player's own stage, named on the command line) listed as
    // `name`; its folder is looked in for the paths it names, before the content's own. False
    // with `error` when the name is taken or the file is not there.
    bool addSceneFile(const std::string& name, const std::string& file, std::string& error);

    // What an engine module reads from a content folder as it opens, besides scenes and
    // templates (the mixers, say). A hook's error fails the open.
    using OpenHook = std::function<bool(ContentLibrary&, std::string& error)>;
    static void addOpenHook(OpenHook hook);
    // Where the game's content is when no folder is named: beside the build tree, then under
    // the install prefix, then next to the executable.
    static std::string findDefaultFolder(const std::string& executablePath);

    const std::string& folder() const { return folder_; }
    // The first folder and every added one, in the order they were added.
    std::vector<std::string> folders() const;
    bool hasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    bool hasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;
    // A content-relative path made absolute: in the last added folder that has the file, else in
    // the first folder. Empty for paths that leave the folder.
    std::string resolve(const std::string& relative) const;
    // The file a scene of the catalogue is read from (absolute); empty for an unknown name.
    std::string sceneFile(const std::string& name) const;

    struct Entry {
        std::string file;
        std::string where;  // the catalogue line naming it
    };
    // A scene or template of the catalogue by name; null for an unknown one. Its description
    // is the document of its file.
    const Entry* sceneEntry(std::string_view name) const;
    const Entry* templateEntry(std::string_view name) const;

    // A stop request (the app's SIGINT/SIGTERM handler): a scene or template being built fails
    // with "scene load stopped" within a few objects. Safe to call from a signal handler; stays
    // set until cleared.
    static void requestStop();
    static void clearStopRequest();
    static bool stopRequested();

    // The parsed document of a content file (cached).
    const ContentValue* document(const std::string& relative, std::vector<std::string>& errors);

    // A reader of another file format that describes scenes (a level editor's maps): a file
    // whose name ends in `extension` is parsed (as JSON for `.tmj` and `.json`, else YAML)
    // and handed to `read`, which turns it into the document a YAML file would hold. A
    // reader's errors fail the read.
    using DocumentReader = std::function<bool(ContentLibrary&, const std::string& relative,
                                              const std::string& path, const ContentValue& parsed,
                                              ContentValue& out, std::vector<std::string>& errors)>;
    static void addDocumentReader(std::string extension, DocumentReader read);
    // Drops the cached document of `relative` so the next read sees the file as it is now.
    void forget(const std::string& relative) { documents_.erase(relative); }
    // Reads `relative` again (a file changed on disk). When it cannot be read, or `check`
    // (given the errors to fill) turns the new document down, the one read before stays in
    // use and false comes back with the errors.
    bool reload(const std::string& relative, std::vector<std::string>& errors,
                const std::function<bool(std::vector<std::string>&)>& check = {});

  private:
    std::string folder_;
    std::vector<std::string> addedFolders_;
    std::map<std::string, Entry, std::less<>> scenes_;
    std::map<std::string, Entry, std::less<>> templates_;
    std::map<std::string, ContentValue> documents_;
};

}  // namespace eng
