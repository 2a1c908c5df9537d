// JSON text of plain records and the value formats of the field visitors.
#include "ContentTestTypes.h"

#include "platform/content/Json.h"
#include "platform/core/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace Engine;
using namespace ContentTest;

namespace {

// Writes records to JSON text with Json::ToText and reads them back with Json::FromText, both
// driven by the Fields method of the record. Reading is checked for accepted formats, for errors
// with their line and column, and for members that are missing, unknown or wrong. Writing is
// checked against literal text and against the dump of the JSON library. Inputs that are nested
// too deeply, contain private text or hold huge numbers must end in an error message, not in an
// exception or a crash.
struct Entry {
    std::string Key;
    int Amount = 0;
    void Fields(FieldVisitor& f) {
        f("Key", Key);
        f("Amount", Amount);
    }
};

struct Record {
    std::vector<Entry> resources;
    int completedLevel = 0;
    // This default and those of speed, mood and plain are not zero, so a missing member that was
    // wrongly reset would be noticed.
    bool newGame = true;
    std::string currentWeaponId;
    std::vector<std::string> destroyedObjects;
    Entry nested;
    float speed = 1.5f;
    Mood mood = Mood::Sleepy;
    Plain plain = Plain::One;
    Vector3 at{0};
    Color tint{1, 1, 1, 1};
    Quaternion turn = IdentityRotation();
    // The order of these calls is the order of the members in the written text.
    void Fields(FieldVisitor& f) {
        f("resources", resources);
        f("completedLevel", completedLevel);
        f("newGame", newGame);
        f("currentWeaponId", currentWeaponId);
        f("destroyedObjects", destroyedObjects);
        f("nested", nested);
        f("speed", speed);
        f("mood", mood);
        f("plain", plain);
        f("at", at);
        f("tint", tint);
        f("turn", turn);
    }
};

// Fixes the exact text, so a change in spacing, order or number format fails here.
TEST(JsonText, RecordIsIndentedInFieldOrderWithEmptyStrings) {
    Record r;
    r.resources = {{"Wood", 3}, {"", 0}};
    // Must be written as 0.1; widened to double first, it would come out as 0.10000000149011612.
    r.speed = 0.1f;
    std::string text = Json::ToText(r);
    // Floats keep a ".0", integers have none, mood is a name and plain a number. The rotation is
    // written as three Euler angles, not as four quaternion components.
    const char* expected = R"({
  "resources": [
    {
      "Key": "Wood",
      "Amount": 3
    },
    {
      "Key": "",
      "Amount": 0
    }
  ],
  "completedLevel": 0,
  "newGame": true,
  "currentWeaponId": "",
  "destroyedObjects": [],
  "nested": {
    "Key": "",
    "Amount": 0
  },
  "speed": 0.1,
  "mood": "Sleepy",
  "plain": 1,
  "at": [
    0.0,
    0.0,
    0.0
  ],
  "tint": [
    1.0,
    1.0,
    1.0,
    1.0
  ],
  "turn": [
    0.0,
    0.0,
    0.0
  ]
})";
    EXPECT_EQ(text, expected);
}

TEST(JsonText, RoundTripAndMissingOrUnknownMembers) {
    Record r;
    r.resources = {{"Metal", 9}};
    r.completedLevel = 1;
    r.newGame = false;
    r.currentWeaponId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    r.destroyedObjects = {"a", "b"};
    r.mood = Mood::Angry;
    r.at = {1, -2, 3.25f};
    r.turn = Rotation::Euler(10, 20, 30);
    Record back;
    std::string error;
    // An indent of -1 writes everything on one line, so reading does not depend on the layout.
    ASSERT_TRUE(Json::FromText(Json::ToText(r, -1), back, &error)) << error;
    EXPECT_EQ(back.resources.size(), 1u);
    EXPECT_EQ(back.resources[0].Key, "Metal");
    EXPECT_EQ(back.completedLevel, 1);
    EXPECT_FALSE(back.newGame);
    EXPECT_EQ(back.destroyedObjects, r.destroyedObjects);
    EXPECT_EQ(back.mood, Mood::Angry);
    EXPECT_EQ(back.at, r.at);
    // The rotation passes through Euler angles on the way, so it returns nearly but not exactly
    // equal.
    EXPECT_LT(Rotation::Angle(back.turn, r.turn), 0.01f);

    // Missing members keep the construction defaults, unknown ones are ignored, null strings read as "".
    Record partial;
    ASSERT_TRUE(Json::FromText(R"({"completedLevel": 4, "futureField": [1, 2], "currentWeaponId": null})", partial, &error))
        << error;
    EXPECT_EQ(partial.completedLevel, 4);
    EXPECT_TRUE(partial.newGame);
    EXPECT_FLOAT_EQ(partial.speed, 1.5f);
    EXPECT_TRUE(partial.resources.empty());
    EXPECT_EQ(partial.currentWeaponId, "");
    EXPECT_EQ(partial.mood, Mood::Sleepy);
}

// Lists the alternative spellings a field may have. Six hex digits give full alpha, while the "80"
// in "#00ff0080" is 128 of 255. A rotation may be Euler angles or a quaternion, an enum with names
// may also be a number, and 3.0 counts as an integer because it has no fraction.
TEST(JsonText, ValueFormatsAccepted) {
    struct Case {
        const char* json;
        std::function<bool(const Record&)> check;
    } cases[] = {
        {R"({"tint": "#ff0000"})", [](const Record& r) { return r.tint == Color(1, 0, 0, 1); }},
        {R"({"tint": "#00ff0080"})", [](const Record& r) { return std::fabs(r.tint.a - 128 / 255.0f) < 1e-6f && r.tint.g == 1; }},
        {R"({"tint": [0.5, 0.25, 0, 1]})", [](const Record& r) { return r.tint == Color(0.5f, 0.25f, 0, 1); }},
        {R"({"turn": [0, 90, 0]})", [](const Record& r) { return Rotation::Angle(r.turn, Rotation::Euler(0, 90, 0)) < 0.01f; }},
        {R"({"turn": {"x": 0, "y": 0.7071068, "z": 0, "w": 0.7071068}})",
         [](const Record& r) { return Rotation::Angle(r.turn, Rotation::Euler(0, 90, 0)) < 0.01f; }},
        {R"({"mood": 0})", [](const Record& r) { return r.mood == Mood::Calm; }},
        {R"({"plain": 2})", [](const Record& r) { return r.plain == Plain::Two; }},
        {R"({"completedLevel": 3.0})", [](const Record& r) { return r.completedLevel == 3; }},
        {R"({"speed": 2})", [](const Record& r) { return r.speed == 2.0f; }},
    };
    for (auto& c : cases) {
        // A fresh record for each case, so no value can be left over from the one before.
        Record r;
        std::string error;
        EXPECT_TRUE(Json::FromText(c.json, r, &error)) << c.json << ": " << error;
        EXPECT_TRUE(c.check(r)) << c.json;
    }
}

// A syntax error gives the place where parsing stopped: "tru" ends at column 16, so the error is
// at 17. A wrong value gives the place of its member's name: in the "Key" case that is column 17,
// with the path "resources[0].Key" to say which element. 99999999999 is an integer but too large
// for an int.
TEST(JsonText, ErrorsSayLineColumnAndWhat) {
    struct Case {
        const char* json;
        const char* expected; // start of the error
    } cases[] = {
        {"{\n  \"completedLevel\": 1,\n  \"newGame\": tru\n}", "3:17: syntax error"},
        {"{\n  \"completedLevel\": \"three\"\n}", "2:3: field \"completedLevel\": expected an integer"},
        {"{\"completedLevel\": 3.5}", "1:2: field \"completedLevel\": expected an integer"},
        {"{\"completedLevel\": 99999999999}", "1:2: field \"completedLevel\": integer out of range"},
        {"{\"resources\": {}}", "1:2: field \"resources\": expected an array"},
        {"{\"resources\": [{\"Key\": 5}]}", "1:17: field \"resources[0].Key\": expected a string"},
        {"{\"mood\": \"Happy\"}", "1:2: field \"mood\": unknown value \"Happy\" (one of Calm, Angry, Sleepy)"},
        {"{\"mood\": 5}", "1:2: field \"mood\": value 5 is outside the enum (0..2)"},
        {"{\"at\": [1, 2]}", "1:2: field \"at\": expected an array of 3 numbers"},
        {"{\"tint\": \"red\"}", "1:2: field \"tint\": expected \"#rrggbb\""},
        {"[1, 2]", "1:1: expected a JSON object"},
        {"", "1:1: syntax error"},
    };
    for (auto& c : cases) {
        Record r;
        std::string error;
        EXPECT_FALSE(Json::FromText(c.json, r, &error)) << c.json;
        // Only the start is compared, so the wording after it is free to change.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.json << "\n  got: " << error;
    }
}

// A false result does not mean an untouched record: the bad member keeps its value and the good
// ones are still assigned. A caller that needs all or nothing must read into a temporary record.
TEST(JsonText, WrongMemberKeepsItsValueWhileOthersLoad) {
    Record r;
    std::string error;
    EXPECT_FALSE(Json::FromText(R"({"completedLevel": "x", "newGame": false})", r, &error));
    EXPECT_EQ(r.completedLevel, 0);
    EXPECT_FALSE(r.newGame);
}

// The writer builds no tree, yet its bytes must stay those of the JSON library's own dump:
// stored files may not change with it. Strings and numbers where the two could part.
struct Scalars {
    std::string text;
    double number = 0;
    std::int64_t big = 0;
    std::vector<std::string> list;
    Entry nested;
    void Fields(FieldVisitor& f) {
        f("text", text);
        f("number", number);
        f("big", big);
        f("list", list);
        f("nested", nested);
    }
};

TEST(JsonText, WriterGivesTheLibrarysOwnDumpByteForByte) {
    // Besides escapes and control characters, these hold broken UTF-8: cut-off sequences, a
    // surrogate, overlong forms, lone continuation bytes and code points above U+10FFFF. The
    // explicit length of 13 keeps the text after the embedded zero byte.
    const std::string strings[] = {
        "", "plain", "quote \" backslash \\ slash /", std::string("nul \0 and \x01\x1f\x7f", 13),
        "\b\f\n\r\t", "é ü 木 😀", "\xC3\x28", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80 surrogate",
        "\xC0\xAF overlong", "\xF5\x80\x80\x80 too high", "\x80\xBF lone", "ok\xE2\x82\xACok\xE2",
        "\xF4\x90\x80\x80", "\xE0\x80\x80", "trail\xC3"};
    // Includes negative zero, the smallest and largest doubles, and NaN and infinity, which JSON
    // cannot express and the library writes as null.
    const double numbers[] = {0.0, -0.0, 0.1, 1.5, -2.0, 1e20, 1e-7, 123456789.125, 5e-324, 1.7976931348623157e308,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    const std::int64_t bigs[] = {0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    int cases = 0;
    // An indent of 0 still breaks lines, while -1 writes none.
    for (int indent : {2, 0, 4, -1})
        for (const std::string& t : strings)
            for (double n : numbers)
                for (std::int64_t b : bigs) {
                    // Runs a combination if it is the seventh in turn, or if its number or its big
                    // is zero. The count goes up before the test, so skipped ones are counted too.
                    if (++cases % 7 != 0 && n != numbers[0] && b != bigs[0]) continue; // a spread, not all
                    Scalars r;
                    r.text = t;
                    r.number = n;
                    r.big = b;
                    r.list = {t, "x"};
                    // Empties the list in odd cases, because an empty array is written differently
                    // from a filled one.
                    if (cases % 2) r.list.clear();
                    r.nested = {t, 7};
                    // The ordered variant keeps members as inserted, so they must be added in the
                    // order Fields visits them; the default variant would sort them by name.
                    nlohmann::ordered_json tree = nlohmann::ordered_json::object();
                    tree["text"] = t;
                    tree["number"] = n;
                    tree["big"] = b;
                    tree["list"] = r.list;
                    tree["nested"] = {{"Key", t}, {"Amount", 7}};
                    // Here false leaves non-ASCII characters as they are, and replace turns
                    // invalid bytes into U+FFFD where the default would throw.
                    std::string expected = tree.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
                    ASSERT_EQ(Json::ToText(r, indent), expected) << "indent " << indent << " text " << t;
                }
}

// Tries one text of nothing but open brackets and one that is well formed but has 300 levels
// inside a member, both beyond the limit of 256.
TEST(JsonText, DeepNestingIsRefusedWithItsPositionNotACrash) {
    // 200,000 brackets crashed every start (recursion in the parser and the position scanner).
    for (const std::string& deep : {std::string(200000, '['), "{\"resources\": " + std::string(300, '[') + "1" +
                                                                  std::string(300, ']') + "}"}) {
        Record r;
        std::string error;
        EXPECT_FALSE(Json::FromText(deep, r, &error));
        EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
        EXPECT_EQ(error.rfind("1:", 0), 0u) << error;
    }
    // Within the limit: parsed, and a member error deep inside still finds its position.
    std::string ok = "{\"completedLevel\": \"x\", \"deep\": " + std::string(250, '[') + std::string(250, ']') + "}";
    Record r;
    std::string error;
    // The outer object and 250 arrays make 251 levels, which is within the limit, so the error is
    // about the member.
    EXPECT_FALSE(Json::FromText(ok, r, &error));
    EXPECT_EQ(error.rfind("1:2: field \"completedLevel\"", 0), 0u) << error;
    EXPECT_EQ(FindTooDeepNesting("[\"[[[[\"]", 2), std::string::npos) << "brackets in strings do not count";
    // The limit is 2 and the third bracket outside a string is at index 6, counted from 0.
    EXPECT_EQ(FindTooDeepNesting("[[\"\\\"\"[", 2), 6u) << "an escaped quote does not end the string";
}

// Error text may end up in logs, so it must not carry parts of the input, whether from a string or
// from a bare word.
TEST(JsonText, ParseErrorsNeverQuoteTheText) {
    // A control character inside a string: the parser's own message would echo the string.
    std::string text = "{\"currentWeaponId\": \"secret-token-\x01\"}";
    Record r;
    std::string error;
    EXPECT_FALSE(Json::FromText(text, r, &error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    EXPECT_NE(error.find("control character U+0001"), std::string::npos) << error;
    // Fails as a misspelt literal, where a parser would tend to quote the last characters it read.
    EXPECT_FALSE(Json::FromText("{\"a\": truth-secret}", r, &error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    EXPECT_EQ(error.find("truth"), std::string::npos) << error;
    // Found by fuzzing: a number beyond a double was thrown past the caller (a crash at start).
    EXPECT_FALSE(Json::FromText("{\"completedLevel\": 1.5e44073709551}", r, &error));
    // The position is the start of the text and not that of the member.
    EXPECT_EQ(error, "1:1: a number too large to read");
}

} // namespace
