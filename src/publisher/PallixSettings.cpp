/*
 * Reads the build settings, checks them and makes them current for the publisher layer. Load takes
 * the text from the file, Parse checks it into a separate record, and Install publishes the
 * result, so a bad file never replaces settings already in use. Current and EffectiveVersion read
 * the installed record, which holds defaults until the first Install; that has to come before code
 * that needs the server, game id or token.
 */
#include "publisher/PallixSettings.h"

#include "platform/core/TextFile.h"

#include "platform/content/Json.h"
#include "platform/core/Fields.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixManager.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace PallixSpace {
namespace {
PallixBuildSettings& Installed() {
    static PallixBuildSettings settings;
    return settings;
}

// True for an empty string too, so the caller has to check the length.
bool IsLowerHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The host of an http(s) address, without user info and port; "" when it has none.
std::string HostOf(std::string_view url, std::size_t schemeEnd) {
    // The path is cut off first, so an '@' inside it isn't taken for the end of user info. For
    // example, user@localhost:8080/x becomes user@localhost:8080, then localhost:8080, then
    // localhost.
    std::string_view rest = url.substr(schemeEnd);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 host contains colons, so it is cut at its bracket: [::1]:8080 gives [::1]. Without a
    // closing bracket, find gives npos, npos + 1 wraps to 0, and the empty result is refused as no
    // host.
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

// "" when the address is usable, else what is wrong with it.
std::string CheckAddress(std::string& url, bool isBase) {
    if (url.empty()) return "";
    // The cast keeps bytes above 0x7F from being negative where char is signed, which would make
    // them look like control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return "must not hold spaces or control characters";
    std::size_t schemeEnd = 0;
    bool https = url.rfind("https://", 0) == 0;
    bool http = url.rfind("http://", 0) == 0;
    if (https) schemeEnd = 8;
    if (http) schemeEnd = 7;
    if (!https && !http) return "must start with https://";
    std::string host = HostOf(url, schemeEnd);
    if (host.empty()) return "has no host";
    if (http && host != "127.0.0.1" && host != "localhost" && host != "[::1]")
        return "must be https:// (plain http:// is accepted only for 127.0.0.1, [::1] or localhost)";
    if (isBase) {
        if (url.find_first_of("?#") != std::string::npos) return "must not have a query or a fragment";
        // Request paths begin with a slash, so a base ending in one would give //mobile/info. The
        // address is changed in place, and the host found above stops the loop before it reaches
        // the scheme.
        while (url.size() > schemeEnd && url.back() == '/')
            url.pop_back();
    }
    return "";
}
} // namespace

void PallixBuildSettings::Fields(Engine::FieldVisitor& f) {
    f("serverUrl", serverUrl);
    f("appToken", appToken);
    f("gameId", gameId);
    f("adSdkKey", adSdkKey);
    f("analyticsUrl", analyticsUrl);
    f("termsOfUseUrl", termsOfUseUrl);
    f("privacyPolicyUrl", privacyPolicyUrl);
    f("appVersion", appVersion);
    f("adSdk", adSdk);
    f("attributionSdk", attributionSdk);
}

std::string PallixSettings::DefaultPath(const std::string& contentFolder) {
    return (contentFolder.empty() ? std::string("content") : contentFolder) + "/Publisher/Settings.json";
}

bool PallixSettings::Parse(std::string_view text, const std::string& where, PallixBuildSettings& out,
                           std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = where + ": " + what;
        return false;
    };
    // Filled and checked apart from `out`, which stays untouched on every failure.
    PallixBuildSettings s;
    std::string jsonError;
    if (!Engine::Json::FromText(text, s, &jsonError)) {
        // No space after the colon, unlike in fail: the JSON error begins with its own line and
        // column.
        if (error) *error = where + ":" + jsonError;
        return false;
    }
    // The length test is also what refuses a missing gameId.
    if (s.gameId.size() != 32 || !IsLowerHex(s.gameId)) return fail("gameId must be 32 lowercase hexadecimal digits");
    // The token is sent in a request header, where a line break would end the header early.
    for (char c : s.appToken)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return fail("appToken must not hold spaces or control characters");
    if (std::string why = CheckAddress(s.serverUrl, true); !why.empty()) return fail("serverUrl " + why);
    if (std::string why = CheckAddress(s.analyticsUrl, false); !why.empty()) return fail("analyticsUrl " + why);
    // An empty version passes and means that EffectiveVersion uses the application's own.
    for (char c : s.appVersion)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
              c == '-'))
            return fail("appVersion may hold only letters, digits, '.', '_' and '-'");
    const std::string& mode = s.adSdk.failureMode;
    if (!Engine::IsAdFailureMode(mode))
        return fail("adSdk.failureMode must be \"none\", \"alwaysFail\" or \"failToDisplay\"");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(s.adSdk.fillRate >= 0.0f && s.adSdk.fillRate <= 1.0f)) return fail("adSdk.fillRate must be in 0..1");
    out = std::move(s);
    return true;
}

bool PallixSettings::Load(const std::string& path, std::string* error) {
    std::string text, why;
    // A folder or an unreadable file says so, not "unexpected end of input".
    if (Engine::ReadTextFile(path, text, &why) != Engine::TextFileStatus::Read) {
        if (error) *error = path + ": can't read the publisher settings: " + why;
        return false;
    }
    PallixBuildSettings settings;
    if (!Parse(text, path, settings, error)) return false;
    Install(settings);
    return true;
}

// The game id and token are held in three places that must agree, so change settings through here
// rather than one copy alone.
void PallixSettings::Install(const PallixBuildSettings& settings) {
    Installed() = settings;
    PallixConfig::gameId = settings.gameId;
    PallixManager::appToken = settings.appToken;
}

// Refers to the one installed record, so a kept reference shows new values after the next Install.
const PallixBuildSettings& PallixSettings::Current() { return Installed(); }

std::string PallixSettings::EffectiveVersion(const std::string& applicationVersion) {
    return Installed().appVersion.empty() ? applicationVersion : Installed().appVersion;
}

} // namespace PallixSpace
