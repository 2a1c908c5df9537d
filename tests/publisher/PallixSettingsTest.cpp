// The build settings file.
#include "PublisherTestSupport.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

using Settings = PublisherFixture;

TEST_F(Settings, AValidFileIsInstalled) {
    std::string path = root + "/settings.json";
    WriteFile(
        path,
        R"({"serverUrl": "https://publisher.example.com/", "appToken": ")" + TOKEN +
            R"(", "gameId": "abcdefabcdefabcdefabcdefabcdef01", "analyticsUrl": "http://127.0.0.1:9/mobile/events",
                           "termsOfUseUrl": "https://example.com/terms", "appVersion": "1.4-rc_2"})");
    std::string error;
    ASSERT_TRUE(PallixSettings::Load(path, &error)) << error;
    EXPECT_EQ(PallixSettings::Current().serverUrl, "https://publisher.example.com");
    EXPECT_EQ(PallixConfig::gameId, "abcdefabcdefabcdefabcdefabcdef01");
    EXPECT_EQ(PallixManager::appToken, TOKEN);
    EXPECT_EQ(PallixSettings::Current().termsOfUseUrl, "https://example.com/terms");
    EXPECT_EQ(PallixSettings::EffectiveVersion("0.1.0"), "1.4-rc_2");
}

TEST_F(Settings, TheRepositoryDefaultPointsAtNoServer) {
    std::string error;
    ASSERT_TRUE(PallixSettings::Load(PallixSettings::DefaultPath(SCRAPWOOD_TEST_CONTENT_DIR), &error)) << error;
    EXPECT_EQ(PallixSettings::Current().serverUrl, "");
    EXPECT_EQ(PallixSettings::Current().analyticsUrl, "");
    EXPECT_EQ(PallixSettings::EffectiveVersion("0.1.0"), "0.1.0");
}

TEST_F(Settings, BadFilesGiveOneLineAndChangeNothing) {
    const std::string id = R"("gameId": "0123456789abcdef0123456789abcdef")";
    struct Case {
        std::string text;
        std::string error; // after "<path>"
    };
    const Case cases[] = {
        {"{" + id + ", \"serverUrl\": 5}", ":1:"},
        {"{\"gameId\": \"x\"", ":1:"},
        {"[]", ":"},
        {"{}", ": gameId must be 32 lowercase hexadecimal digits"},
        {R"({"gameId": "0123456789ABCDEF0123456789ABCDEF"})", ": gameId must be 32 lowercase hexadecimal digits"},
        {"{" + id + R"(, "serverUrl": "http://publisher.example.com"})",
         ": serverUrl must be https:// (plain http:// is accepted only for 127.0.0.1, [::1] or localhost)"},
        {"{" + id + R"(, "serverUrl": "http://localhost.evil.example"})",
         ": serverUrl must be https:// (plain http:// is accepted only for 127.0.0.1, [::1] or localhost)"},
        {"{" + id + R"(, "serverUrl": "ftp://x"})", ": serverUrl must start with https://"},
        {"{" + id + R"(, "serverUrl": "https://x/?a=1"})", ": serverUrl must not have a query or a fragment"},
        {"{" + id + R"(, "analyticsUrl": "https:// x"})", ": analyticsUrl must not hold spaces or control characters"},
        {"{" + id + R"(, "appToken": "abc\ndef"})", ": appToken must not hold spaces or control characters"},
        {"{" + id + R"(, "appVersion": "1.0/../x"})", ": appVersion may hold only letters, digits, '.', '_' and '-'"},
    };
    for (const Case& c : cases) {
        std::string path = root + "/bad.json";
        WriteFile(path, c.text);
        std::string error;
        EXPECT_FALSE(PallixSettings::Load(path, &error)) << c.text;
        EXPECT_EQ(error.rfind(path + c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(error.find("abc"), std::string::npos) << error; // a token is never repeated
        EXPECT_EQ(PallixConfig::gameId, GAME_ID) << c.text;       // the installed settings stay
    }
    std::string error;
    EXPECT_FALSE(PallixSettings::Load(root + "/missing.json", &error));
    EXPECT_EQ(error, root + "/missing.json: can't read the publisher settings: No such file or directory");
    std::filesystem::create_directories(root + "/folder.json");
    EXPECT_FALSE(PallixSettings::Load(root + "/folder.json", &error));
    EXPECT_EQ(error, root + "/folder.json: can't read the publisher settings: is a directory, not a file");
}

} // namespace
