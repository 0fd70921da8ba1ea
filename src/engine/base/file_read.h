// The one way the game reads a file: content, input scripts, runs, demos, imported saves, sounds,
// pictures, the font. Only a regular file is read; a pipe, a device (/dev/zero), a folder or a
// link loop is refused at once with one line naming the path and why, and nothing ever waits on
// it: the file is opened without blocking and looked at before a byte is read. Each kind of file
// has its own size cap, far above the largest real one, so a wrong path can neither fill the
// memory nor keep the game reading forever.
//
// Links: a link is followed where a person chose the path: a file named on the command line
// (--replay, --input, --import-save), everything under a content folder named there (--content,
// --more-content; followLinksUnder), and the system's own files (the font). In the folders the
// game finds by itself (its installed or source content) a link in a file's place is refused:
// nobody chose it there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

enum class FileKind {
    Content,      // scenes, templates, the catalogue, stage layouts, animations
    TextTable,    // content/text/<language>.yaml
    Mixers,       // content/mixers.yaml
    InputScript,  // --input
    Run,          // --replay, a best run beside the save
    Demo,         // the title's demos, content/demos/
    Import,       // a save carried from another machine (--import-save, the settings' Import)
    Sound,        // .sfx effects and .music tunes (text)
    Wave,         // .wav sounds
    Picture,      // .svg and .png
    Font,         // the text's font
    Recording,    // a raw recording of the mix (--measure-mix)
    System,       // a small file of the system's own (/proc/asound/cards)
};

// The most bytes a file of this kind may hold, and its name for a person ("an input script").
size_t sizeCap(FileKind kind);
const char* kindName(FileKind kind);

enum class Links {
    AsPlaced,  // followed only under a folder given to followLinksUnder
    Followed,  // the path itself was named by a person (or is the system's)
};

struct FileRead {
    enum class Status {
        Read,     // `bytes` holds the whole file
        Missing,  // nothing at the path
        Refused,  // not a regular file, a link where none is followed, over the cap
        Failed,   // an error while opening or reading (permission, I/O), or a stop request
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string why;    // for anything but Read: the reason alone ("a folder, not a file")
    std::string error;  // and as one line, "PATH: why"
    int errorNumber = 0;

    bool ok() const { return status == Status::Read; }
};

// Reads the whole file at `path`. Between chunks it looks at stopRequested() and gives up
// (Failed) when a stop was asked for.
FileRead readFile(const std::string& path, FileKind kind, Links links = Links::AsPlaced);

// Files under `folder` (a content folder a person named) may be links.
void followLinksUnder(const std::string& folder);
// Forgets every such folder (tests).
void forgetFollowedFolders();

// A request to stop everything long (a signal's handler sets it: lock-free, nothing else).
void requestStop();
void clearStopRequest();
bool stopRequested();

}  // namespace eng
