// The JSON reader of the level editor's maps: values with their lines, and a line for each
// mistake.
#include "engine/content/json_text.h"

#include <gtest/gtest.h>

namespace {

// Parses short JSON texts into the same ContentValue tree that YAML content uses, then checks
// values, lines and error messages. The first test walks one sound document; the second runs a
// table of broken ones, each of which must fail with exactly one message. Numbers and booleans
// stay as text in `scalar`, while null is told by isNull.
TEST(JsonText, ReadsValuesWithTheirLines) {
    eng::ContentValue v;
    std::string err;
    ASSERT_TRUE(eng::parseJsonText(
        "{\"a\": [1, -2.5e3, true, null],\n \"b\": {\"c\": \"x\\\"\\u00e9\\ud83d\\ude00\\n\"},\n"
        " \"d\": \"\"}",
        "m.tmj", v, err))
        << err;
    ASSERT_TRUE(v.isMap());
    ASSERT_EQ(v.entries.size(), 3u);
    const eng::ContentValue& a = *v.get("a");
    ASSERT_EQ(a.items.size(), 4u);
    EXPECT_EQ(a.items[0].scalar, "1");
    EXPECT_EQ(a.items[1].scalar, "-2.5e3");  // as written: the game reads the number itself
    EXPECT_EQ(a.items[2].scalar, "true");
    EXPECT_TRUE(a.items[3].isNull());
    EXPECT_EQ(v.get("b")->get("c")->scalar, "x\"\xc3\xa9\xf0\x9f\x98\x80\n");
    EXPECT_EQ(v.get("b")->get("c")->line, 2);
    EXPECT_EQ(v.get("d")->line, 3);
    EXPECT_EQ(v.get("d")->where(), "m.tmj:3");
}

TEST(JsonText, EachMistakeIsToldWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"a\": 1,\n \"b\" 2}", "m.tmj:2: ':' expected after a key"},
        {"[1,\n2,\n", "m.tmj:3: the text ends where a value should be"},
        {"{\"a\": \"open\n\"}", "m.tmj:1: a line break inside a string"},
        {"[01]", "m.tmj:1: a bad number (a leading zero)"},
        {"[1 2]", "m.tmj:1: ',' or ']' expected"},
        {"[1.]", "m.tmj:1: a bad number"},
        {"{\"a\": tru}", "m.tmj:1: not a JSON value"},
        {"{a: 1}", "m.tmj:1: a key (a string) expected"},
        {"[1] [2]", "m.tmj:1: text after the JSON value"},
        {"\"\\q\"", "m.tmj:1: an unknown escape \\q"},
        {"\"\\u12\"", "m.tmj:1: a bad \\u escape"},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        eng::ContentValue v;
        std::string err;
        EXPECT_FALSE(eng::parseJsonText(text, "m.tmj", v, err));
        // The whole message is compared, so any change of wording must be made here too.
        EXPECT_EQ(err, expected);
    }
    // Nesting deep enough to overrun the stack is refused, not followed.
    std::string deep(100000, '[');
    eng::ContentValue v;
    std::string err;
    EXPECT_FALSE(eng::parseJsonText(deep, "m.tmj", v, err));
    EXPECT_EQ(err, "m.tmj:1: nested too deeply");
}

}  // namespace
