// The browser build's reading of navigator.language and the user agent.
#include <gtest/gtest.h>

#include "hosts/common/device_info.h"

namespace {

// Most tags shrink to their lower-case first part, so "FR-ca" gives "fr". Chinese keeps its
// region, because the cases want different codes for it: a region is kept as given, a script alone
// picks one (Hans gives zh-CN, Hant gives zh-TW), and with both the region wins, so "zh-Hant-HK"
// gives zh-HK. Input with no usable language, such as "", "*" or the single letter "x", falls back
// to "en".
TEST(WebDeviceInfo, LanguageTagsBecomeGameCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "en"},
        {"pt-BR", "pt"},
        {"es-419", "es"},
        {"de", "de"},
        {"FR-ca", "fr"},
        {"ar-EG", "ar"},
        {"th-TH", "th"},
        {"nl-NL", "nl"},
        {"zh-CN", "zh-CN"},
        {"zh-TW", "zh-TW"},
        {"zh-HK", "zh-HK"},
        {"zh-MO", "zh-MO"},
        {"zh-SG", "zh-SG"},
        {"zh-Hans", "zh-CN"},
        {"zh-Hant", "zh-TW"},
        {"zh-Hant-HK", "zh-HK"},
        {"zh-Hans-SG", "zh-SG"},
        {"zh_tw", "zh-TW"},
        {"zh", "zh"},
        {"en_US.UTF-8", "en"},
        {"", "en"},
        {"*", "en"},
        {"x", "en"},
    };
    for (auto [tag, code] : cases)
        EXPECT_EQ(mg::device::languageFromTag(tag), code) << tag;
}

// Versions come out with dots where the agent has underscores, so 16_6_1 becomes 16.6.1, and
// Windows NT numbers become product names, 6.1 giving Windows 7. Android agents also contain
// "Linux" and iPhone agents also contain "Mac OS X", so the narrower match has to win over the
// general one. An agent with no known system gives "Unknown".
TEST(WebDeviceInfo, UserAgentsBecomeOsDescriptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 "
         "Mobile "
         "Safari/537.36",
         "Linux Android 14"},
        {"Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36",
         "Linux Android 10"},
        {"Mozilla/5.0 (Android 13; Mobile; rv:120.0) Gecko/120.0 Firefox/120.0", "Linux Android 13"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 Version/17.2 "
         "Mobile/15E148 "
         "Safari/604.1",
         "iPhone OS 17.2 iPhone"},
        {"Mozilla/5.0 (iPad; CPU OS 16_6_1 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148",
         "iPhone OS 16.6.1 iPad"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36",
         "Windows 10"},
        {"Mozilla/5.0 (Windows NT 6.1; WOW64) Gecko/20100101 Firefox/52.0", "Windows 7"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.1 Safari/605.1.15",
         "Mac OS 10.15.7"},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 HeadlessChrome/120.0 Safari/537.36",
         "Linux x86_64"},
        {"Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 Chrome/120.0", "Linux x86_64"},
        {"curl/8.0", "Unknown"},
    };
    for (auto [ua, os] : cases)
        EXPECT_EQ(mg::device::osFromUserAgent(ua), os) << ua;
}

// The services tell the platform apart by lower-case parts of the description: "ip" for iOS,
// "linux" for Android, "win" for Windows. Each phone must land on its own side only.
TEST(WebDeviceInfo, DescriptionsKeepPlatformTestsApart) {
    // Works on its own copy of the string, so lowering the letters leaves the caller's text as it
    // was. The cast to unsigned char is needed because tolower is undefined for negative values.
    auto has = [](std::string s, const char* part) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s.find(part) != std::string::npos;
    };
    // The model name "Twin IP" holds both "win" and "ip" once lowered. If the description carried
    // the model along, this phone would match all three platform tests.
    std::string android =
        mg::device::osFromUserAgent("Mozilla/5.0 (Linux; Android 14; Twin IP) Chrome/120.0");
    EXPECT_TRUE(has(android, "linux"));
    EXPECT_FALSE(has(android, "ip"));
    EXPECT_FALSE(has(android, "win"));
    std::string iphone =
        mg::device::osFromUserAgent("Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X)");
    // rfind from position 0 can match only at the very start, so this checks a prefix. Lowered,
    // that prefix contains the "ip" the iOS test looks for.
    EXPECT_EQ(iphone.rfind("iPhone", 0), 0u);
    EXPECT_FALSE(has(iphone, "linux"));
    EXPECT_FALSE(has(iphone, "win"));
}

} // namespace
