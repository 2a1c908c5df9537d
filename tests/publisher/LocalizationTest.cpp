// The localisation table and the text component.
#include "PublisherTestSupport.h"

#include "platform/ui/Text.h"
#include "publisher/PallixLocalization.h"
#include "publisher/PallixLocalizationText.h"
#include "publisher/PublisherTypes.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

// Builds one table row. A language left empty counts as missing, and a lookup in that language
// then gives the English text.
LocalizationData Row(std::string code, std::string en, std::string de = "", std::string hi = "") {
    LocalizationData row;
    row.code = std::move(code);
    row.en = std::move(en);
    row.de = std::move(de);
    row.hi = std::move(hi);
    return row;
}

using Localization = PublisherFixture;

TEST_F(Localization, PlaceholdersAreReplacedOnlyForTheValuesGiven) {
    // The doubled backslashes put a backslash and a letter into the table, not control characters.
    // The lookup turns them into a real line break and tab, as the expected texts show.
    PallixLocalization::Setup({Row("reward", "Get {1} wood and {2} metal\\nnow\\tplease")});
    EXPECT_EQ(PallixLocalization::GetLocalizedText("reward", "5"), "Get 5 wood and {2} metal\nnow\tplease");
    EXPECT_EQ(PallixLocalization::GetLocalizedText("reward", "5", "3"), "Get 5 wood and 3 metal\nnow\tplease");
    EXPECT_FALSE(PallixLocalization::keyNotFound);
    // The first placeholder appears twice and both places are filled, so five values give six
    // letters. The call through `PallixManager` reads the same table.
    PallixLocalization::Setup({Row("all", "{1}{2}{3}{4}{5}{1}")});
    EXPECT_EQ(PallixManager::GetLocalizedText("all", "a", "b", "c", "d", "e"), "abcdea");
}

TEST_F(Localization, AMissingKeyIsShownAndFlagged) {
    PallixLocalization::Setup({Row("known", "Known")});
    EXPECT_EQ(PallixLocalization::GetLocalizedText("unknown"), "NOT FOUND[unknown]");
    EXPECT_TRUE(PallixLocalization::keyNotFound);
    EXPECT_TRUE(PallixLocalization::NoLocalizationKey("unknown"));
    // A successful lookup clears the flag again, so `keyNotFound` describes the latest lookup only
    // and must be read before the next one.
    EXPECT_EQ(PallixLocalization::GetLocalizedText("known"), "Known");
    EXPECT_FALSE(PallixLocalization::keyNotFound);
}

TEST_F(Localization, TheDeviceLanguageIsChosenAndFallsBackToEnglish) {
    struct Case {
        const char* locale;
        PallixLanguages language;
        bool warned;
    };
    // English is reached in two ways: silently for an unknown or empty locale, and with a warning
    // for a language that is recognised but not supported.
    const Case cases[] = {
        {"de", PallixLanguages::German, false},
        {"hi", PallixLanguages::Hindi, false},   // not in the system numbering: the locale tells
        {"sw", PallixLanguages::English, false}, // unknown, and not Hindi
        {"", PallixLanguages::English, false},
        {"nl", PallixLanguages::English, true}, // known but not supported
        {"zh", PallixLanguages::Chinese, false},
    };
    for (const Case& c : cases) {
        // Without this the warning logged for "nl" would still be found in the "zh" pass, which
        // expects none.
        log.Clear();
        // The override must come before `Setup`, which picks the language even when it is given no
        // rows.
        Engine::Locale::SetOverride(c.locale);
        PallixLocalization::Setup({});
        EXPECT_EQ(PallixLocalization::currentLanguage, c.language) << c.locale;
        EXPECT_EQ(log.Contains(Engine::LogLevel::Warning, "Lanugage: Dutch is not supported! Changing to English!"),
                  c.warned)
            << c.locale;
    }
}

TEST_F(Localization, TextsOfTheCurrentLanguageWithEnglishStandingInForMissingOnes) {
    Engine::Locale::SetOverride("hi");
    PallixLocalization::Setup({Row("ok", "OK", "Gut", "ठीक है"), Row("only_en", "English only")});
    EXPECT_EQ(PallixLocalization::GetLocalizedText("ok"), "ठीक है");
    EXPECT_EQ(PallixLocalization::GetLocalizedText("only_en"), "English only");
    // The change takes effect on the next lookup, without another `Setup`: the same row now gives
    // its German text.
    PallixManager::OverrideLanguage(PallixLanguages::German);
    EXPECT_EQ(PallixLocalization::GetLocalizedText("ok"), "Gut");
    // The fallback is English, not the language used before: "ok" gives "OK" although the row has
    // a German text.
    PallixLocalization::OverrideLanguage(PallixLanguages::Thai); // no column for it
    EXPECT_EQ(PallixLocalization::GetLocalizedText("ok"), "OK");
    // A later table replaces rows by key and keeps the others.
    PallixLocalization::Setup({Row("ok", "Fine")});
    EXPECT_EQ(PallixLocalization::GetLocalizedText("ok"), "Fine");
    EXPECT_EQ(PallixLocalization::GetLocalizedText("only_en"), "English only");
}

TEST_F(Localization, TheTextComponentSetsItsTextWhenItStarts) {
    PallixLocalization::Setup({Row("title", "Straße über Ölfeld"), Row("ru", "Привет Ёж")});
    struct Case {
        const char* key;
        TextTransformation transformation;
        const char* expected;
    };
    // Case is changed letter by letter, also outside ASCII: "ü" becomes "Ü" and "ё" becomes "Ё".
    // The "ß" stays as it is in upper case, so the text keeps its number of letters.
    const Case cases[] = {
        {"title", TextTransformation::AsIs, "Straße über Ölfeld"},
        {"title", TextTransformation::ToUpper, "STRAßE ÜBER ÖLFELD"},
        {"title", TextTransformation::ToLower, "straße über ölfeld"},
        {"ru", TextTransformation::ToUpper, "ПРИВЕТ ЁЖ"},
        {"missing", TextTransformation::ToUpper, "AUTHORED"}, // the authored text stays, transformed
    };
    for (const Case& c : cases) {
        auto* go = world->CreateGameObject("label");
        auto* text = go->AddComponent<Engine::Text>();
        text->text = "authored";
        // The key and the transformation are set before the first frame, because the component
        // applies them once, when it starts. Each case therefore gets a new object.
        auto* localized = go->AddComponent<PallixLocalizationText>();
        localized->key = c.key;
        localized->textTransformation = c.transformation;
        Frames(1);
        // For the missing key the component does not show the "NOT FOUND[...]" marker that a
        // direct lookup returns.
        EXPECT_EQ(text->GetText(), c.expected) << c.key;
    }

    auto* bare = world->CreateGameObject("no text");
    // Without a text component to write to, the start logs an error and the frame carries on.
    bare->AddComponent<PallixLocalizationText>()->key = "title";
    Frames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No Text component attached!!"));
}

TEST_F(Localization, TheTextComponentCanBeNamedByContent) {
    // Registration makes the type names known to the registry, so it has to come before `Create`.
    RegisterPublisherTypes();
    auto created = Engine::TypeRegistry::Instance().Create("PallixSpace.PallixLocalizationText");
    // `text` only borrows the object that `created` owns. The cast also proves that the name leads
    // to the right class.
    auto* text = dynamic_cast<PallixLocalizationText*>(created.get());
    ASSERT_NE(text, nullptr);
    // Reads the members as content does, by field name, with the enum given by the name of its
    // value and not by a number.
    ASSERT_TRUE(Engine::Json::FieldsFromText(R"({"key": "gdpr_title", "textTransformation": "ToUpper"})",
                                             [text](Engine::FieldVisitor& f) { text->Fields(f); }));
    EXPECT_EQ(text->key, "gdpr_title");
    EXPECT_EQ(text->textTransformation, TextTransformation::ToUpper);
    EXPECT_NE(Engine::TypeRegistry::Instance().Find("PallixSpace.RemoteGameConfig"), nullptr);
}

} // namespace
