// The runner's JSON: scripts read through nlohmann, errors that name their place, and dumps
// whose numbers are as short as the floats they came from.
#include "tools/sim/lib/json_text.h"

#include <gtest/gtest.h>

#include <string>

using tundrix_sim::DumpJson;
using tundrix_sim::Json;
using tundrix_sim::ParseJson;

TEST(Json, ParsesScriptEntries) {
    auto r = ParseJson(R"([{"frame": 3, "pointer": "down", "x": 270.5, "y": -1e2},
                          {"frame": 10, "key": "back", "ok": true, "n": null, "s": "a\"\u00e9\n"}])");
    ASSERT_TRUE(std::holds_alternative<Json>(r)) << std::get<std::string>(r);
    const Json& j = std::get<Json>(r);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].at("pointer").get<std::string>(), "down");
    EXPECT_DOUBLE_EQ(j[0].at("x").get<double>(), 270.5);
    EXPECT_DOUBLE_EQ(j[0].at("y").get<double>(), -100);
    EXPECT_TRUE(j[1].at("ok").get<bool>());
    EXPECT_TRUE(j[1].at("n").is_null());
    EXPECT_EQ(j[1].at("s").get<std::string>(), "a\"\xC3\xA9\n");
    EXPECT_FALSE(j[1].contains("missing"));
}

TEST(Json, ErrorsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"[1, 2", "line 1, column 6"},
        {"{\"a\" 1}", "line 1"},
        {"[1,]", "line 1"},
        {"\n\n  tru", "line 3, column"},
        {"\"abc", "line 1"},
        {"[1] x", "line 1"},
        {"01", "line 1"},
        {"-", "line 1"},
    };
    for (const auto& c : cases) {
        auto r = ParseJson(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
        const std::string& message = std::get<std::string>(r);
        EXPECT_EQ(message.rfind(c.where, 0), 0u) << c.text << " -> " << message;
    }
    std::string deep(100, '[');
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseJson(deep)));
}

TEST(Json, DumpRoundTripsInInsertionOrder) {
    Json o = Json::object();
    o["frame"] = 12;
    o["pos"] = Json::array({0.25f, -3.5, 1.1f});
    o["name"] = "ball \"7\"";
    o["frame"] = 13;  // replaces, keeps its place
    std::string text = DumpJson(o);
    EXPECT_EQ(text, R"({"frame":13,"pos":[0.25,-3.5,1.1],"name":"ball \"7\""})");
    auto back = ParseJson(DumpJson(o, 2));
    ASSERT_TRUE(std::holds_alternative<Json>(back));
    EXPECT_EQ(DumpJson(std::get<Json>(back)), text);
}

// The indented form the state dumps are written in: whole numbers without a fraction, empty
// lists and objects closed on their line, control characters escaped.
TEST(Json, IndentedDumpsKeepTheirForm) {
    Json o = Json::object();
    o["whole"] = 2.0f;
    o["count"] = std::uint64_t{7};
    o["none"] = nullptr;
    o["empty"] = Json::array();
    o["nested"] = Json::object({{"tab", "a\tb\x01"}});
    EXPECT_EQ(DumpJson(o, 2),
              "{\n"
              "  \"whole\": 2,\n"
              "  \"count\": 7,\n"
              "  \"none\": null,\n"
              "  \"empty\": [],\n"
              "  \"nested\": {\n"
              "    \"tab\": \"a\\tb\\u0001\"\n"
              "  }\n"
              "}");
}
