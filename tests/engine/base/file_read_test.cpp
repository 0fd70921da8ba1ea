// The one reader every file goes through: regular files only, a cap per kind, links only where
// a person named the path, and nothing that waits.
#include "engine/base/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/store.h"
#include "support/test_support.h"

namespace {

using eng::FileKind;
using eng::FileRead;
using eng::Links;
using testing_support::TempDir;

const FileKind kKinds[] = {FileKind::Content,     FileKind::TextTable, FileKind::Mixers,
                           FileKind::InputScript, FileKind::Run,       FileKind::Demo,
                           FileKind::Import,      FileKind::Sound,     FileKind::Wave,
                           FileKind::Picture,     FileKind::Font,      FileKind::Recording,
                           FileKind::System};

// A file one byte over the kind's cap, made sparse: no disk or time spent on it.
void makeOverCap(const std::string& path, FileKind kind) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(eng::sizeCap(kind) + 1)), 0);
}

struct Special {
    const char* name;
    const char* said;  // what the refusal says
};

TEST(FileRead, EverySpecialFileIsRefusedAtOnceForEveryKind) {
    NEEDS_PROCESSES_AND_THREADS();  // a FIFO and /dev/zero are the host's own
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("loop", dir.file("loop"));
    const Special specials[] = {
        {"/dev/zero", "a device, not a file"},
        {"fifo", "a pipe (FIFO), not a file"},
        {"folder", "a folder"},
        {"loop", "a loop of symbolic links"},
        {"big", "bytes, more than the"},
    };
    for (FileKind kind : kKinds) {
        makeOverCap(dir.file("big"), kind);
        for (const Special& s : specials) {
            const std::string path = s.name[0] == '/' ? s.name : dir.file(s.name);
            SCOPED_TRACE(std::string(eng::kindName(kind)) + ", " + path);
            FileRead r = eng::readFile(path, kind, Links::Followed);
            EXPECT_EQ(r.status, FileRead::Status::Refused);
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_EQ(r.error.rfind(path + ": ", 0), 0u) << r.error;
            EXPECT_NE(r.error.find(s.said), std::string::npos) << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(FileRead, TheCapNamesTheKindAndAFileAtTheCapIsRead) {
    TempDir dir;
    const std::string path = dir.file("mixers.yaml");
    dir.write("mixers.yaml", std::string(eng::sizeCap(FileKind::Mixers), 'x'));
    FileRead r = eng::readFile(path, FileKind::Mixers);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bytes.size(), eng::sizeCap(FileKind::Mixers));
    dir.write("mixers.yaml", std::string(eng::sizeCap(FileKind::Mixers) + 1, 'x'));
    r = eng::readFile(path, FileKind::Mixers);
    EXPECT_EQ(r.status, FileRead::Status::Refused);
    EXPECT_EQ(r.error, path + ": 65537 bytes, more than the 64 KB that the mixers file may hold");
}

TEST(FileRead, AMissingFileAndAnEmptyOneAreToldApart) {
    TempDir dir;
    dir.write("empty.txt", "");
    FileRead empty = eng::readFile(dir.file("empty.txt"), FileKind::InputScript);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.bytes.empty());
    FileRead missing = eng::readFile(dir.file("none.txt"), FileKind::InputScript);
    EXPECT_EQ(missing.status, FileRead::Status::Missing);
    EXPECT_EQ(missing.error, dir.file("none.txt") + ": no such file");
}

// A link is followed where a person named the path or its content folder, and refused in a
// folder the game found by itself.
TEST(FileRead, LinksAreFollowedOnlyWhereAPersonNamedThePath) {
    NEEDS_PROCESSES_AND_THREADS();
    TempDir found, named, elsewhere;
    elsewhere.write("scene.yaml", "objects: []\n");
    std::filesystem::create_symlink(elsewhere.file("scene.yaml"), found.file("scene.yaml"));
    std::filesystem::create_symlink(elsewhere.file("scene.yaml"), named.file("scene.yaml"));
    eng::followLinksUnder(named.path() + "/");
    struct Case {
        std::string path;
        Links links;
        bool read;
    } cases[] = {
        {found.file("scene.yaml"), Links::AsPlaced, false},
        {found.file("scene.yaml"), Links::Followed, true},
        {named.file("scene.yaml"), Links::AsPlaced, true},
        {elsewhere.file("scene.yaml"), Links::AsPlaced, true},  // no link at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileRead r = eng::readFile(c.path, FileKind::Content, c.links);
        EXPECT_EQ(r.ok(), c.read) << r.error;
        if (!c.read) {
            EXPECT_EQ(r.status, FileRead::Status::Refused);
            EXPECT_NE(r.error.find("a symbolic link, which is not followed here"),
                      std::string::npos)
                << r.error;
        }
    }
    // The folder's own name as a prefix of another folder's is no match.
    EXPECT_FALSE(eng::readFile(found.file("scene.yaml"), FileKind::Content).ok());
    eng::forgetFollowedFolders();
    EXPECT_FALSE(eng::readFile(named.file("scene.yaml"), FileKind::Content).ok());
}

TEST(FileRead, AStopRequestEndsAReadAndIsClearedAfter) {
    TempDir dir;
    dir.write("run.txt", "1 down 2 3\n");
    eng::requestStop();
    FileRead r = eng::readFile(dir.file("run.txt"), FileKind::Run);
    eng::clearStopRequest();
    EXPECT_EQ(r.status, FileRead::Status::Failed);
    EXPECT_NE(r.error.find("reading stopped"), std::string::npos);
    EXPECT_TRUE(eng::readFile(dir.file("run.txt"), FileKind::Run).ok());
}

}  // namespace

namespace {

// The save and the files beside it (the best runs) have their kinds' caps too: a save over its
// cap is no save and is kept aside, a run over its cap is not read.
TEST(FileRead, TheSaveAndTheBestRunsKeepTheirKindsCaps) {
    TempDir dir;
    makeOverCap(dir.file("prefs.txt"), FileKind::Import);
    makeOverCap(dir.file("best-run-stage1.txt"), FileKind::Run);
    eng::log::Capture capture;
    eng::Store store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(std::filesystem::exists(dir.file("prefs.txt.corrupt-1")));
    EXPECT_FALSE(store.readFile("best-run-stage1.txt"));
    EXPECT_TRUE(
        capture.contains("cannot read " + dir.file("best-run-stage1.txt") + " (File too large)"));
}

}  // namespace
