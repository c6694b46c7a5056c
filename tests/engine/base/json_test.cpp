/*
 * Parses JSON text, checks the values or the error that come back, and writes a document out
 * again. ParseJson returns a variant holding either Json or JsonError, so the tests check which
 * one it is before reading it with std::get.
 */
#include "engine/base/json.h"

#include <gtest/gtest.h>

using engine::Json;
using engine::JsonError;
using engine::ParseJson;

TEST(Json, ParsesScriptEntries) {
    auto r = ParseJson(R"([{"frame": 3, "pointer": "down", "x": 270.5, "y": -1e2},
                          {"frame": 10, "key": "back", "ok": true, "n": null, "s": "a\"\u00e9\n"}])");
    ASSERT_TRUE(std::holds_alternative<Json>(r)) << std::get<JsonError>(r).message;
    const Json& j = std::get<Json>(r);
    ASSERT_EQ(j.AsArray().size(), 2u);
    EXPECT_EQ(j.AsArray()[0].Find("pointer")->AsString(), "down");
    EXPECT_DOUBLE_EQ(j.AsArray()[0].Find("x")->AsNumber(), 270.5);
    EXPECT_DOUBLE_EQ(j.AsArray()[0].Find("y")->AsNumber(), -100);
    EXPECT_TRUE(j.AsArray()[1].Find("ok")->AsBool());
    EXPECT_TRUE(j.AsArray()[1].Find("n")->IsNull());
    EXPECT_EQ(j.AsArray()[1].Find("s")->AsString(), "a\"\xC3\xA9\n");
    EXPECT_EQ(j.AsArray()[1].Find("missing"), nullptr);
}

TEST(Json, ErrorsNameTheirPlace) {
    struct Case {
        const char* text;
        // Matched as a part of the message. Columns count from 1: "[1, 2" has five characters, so
        // its end is column 6, while a broken word is reported at its start, the 't' of tru.
        const char* where;
    } cases[] = {
        {"[1, 2", "line 1, column 6"},
        {"{\"a\" 1}", "expected ':'"},
        {"[1,]", "unexpected character ']'"},
        {"\n\n  tru", "line 3, column 3"},
        {"\"abc", "unterminated"},
        {"[1] x", "after the document"},
        {"01", "leading zero"},
        {"-", "expected a digit"},
        {"1e999", "out of range"},
    };
    for (const auto& c : cases) {
        auto r = ParseJson(c.text);
        ASSERT_TRUE(std::holds_alternative<JsonError>(r)) << c.text;
        EXPECT_NE(std::get<JsonError>(r).message.find(c.where), std::string::npos)
            << c.text << " -> " << std::get<JsonError>(r).message;
    }
    std::string deep(100, '[');
    EXPECT_TRUE(std::holds_alternative<JsonError>(ParseJson(deep)));
}

TEST(Json, DumpRoundTripsInInsertionOrder) {
    Json o = Json::MakeObject();
    o.Set("frame", 12);
    // 1.1f must print as 1.1, not as the 1.10000002384 it becomes when widened to double.
    o.Set("pos", Json::Array{Json(0.25f), Json(-3.5), Json(1.1f)});
    o.Set("name", "ball \"7\"");
    o.Set("frame", 13);  // replaces, keeps its place
    std::string text = o.Dump();
    EXPECT_EQ(text, R"({"frame":13,"pos":[0.25,-3.5,1.1],"name":"ball \"7\""})");
    auto back = ParseJson(o.Dump(2));
    ASSERT_TRUE(std::holds_alternative<Json>(back));
    EXPECT_EQ(std::get<Json>(back).Dump(), text);
}
