// Every input the fuzzers ever crashed on (tests/fuzz_regressions/<target>/) goes through the
// same entry point again, in the normal build: the fix stays in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKeptInputRunsThroughItsEntryPoint) {
    fs::path root = fs::path(CHARGEBALL_SOURCE_DIR) / "tests/fuzz_regressions";
    size_t replayed = 0;
    for (const auto& target : fs::directory_iterator(root)) {
        if (!target.is_directory()) continue;
        auto entry = fuzzing::entryNamed(target.path().filename().string());
        ASSERT_TRUE(entry) << "no fuzz target named " << target.path().filename();
        for (const auto& input : fs::directory_iterator(target.path())) {
            std::ifstream in(input.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            std::string data = bytes.str();
            SCOPED_TRACE(input.path().string());
            EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u) << "the kept inputs are found";
}

}  // namespace
