// Vernick.exe's dialog texts on Windows: the record's bytes as UTF-8, whatever the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "gui/TextBytes.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::wstring shown;
};

// Each byte that starts no UTF-8 character is one U+FFFD; the rest are the characters they spell.
const Case decodings[] = {
    {"ascii", "Acme Ltd", L"Acme Ltd"},
    {"twoBytesAreOneCharacter", "Zo\xc3\xab \xc2\xa9", L"Zo\u00eb \u00a9"},
    {"threeBytes", "\xe2\x82\xac 5", L"\u20ac 5"},
    {"beyondSixteenBitsIsASurrogatePair", "a\xf0\x9f\x9a\x80!", L"a\xd83d\xde80!"},
    {"latin1ByteIsNoCharacter", "Caf\xe9", L"Caf\ufffd"},
    {"overlongSlashIsNoCharacter", "\xc0\xaf", L"\ufffd\ufffd"},
    {"cutSequenceAtTheEnd", "ab\xe2\x82", L"ab\ufffd"},
    {"nulIsKept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"empty", "", L""},
};

class TextBytesDecoding : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(TextBytesDecoding, ShowsTheCharactersOfTheBytes) {
    const wxString shown = TextBytes::decoded(GetParam().bytes);
    EXPECT_EQ(shown.ToStdWstring(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextBytesDecoding, testing::ValuesIn(decodings),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What a field shows is stored as UTF-8, so that what was shown whole comes back as the same bytes.
TEST(TextBytesEncoding, StoresWhatIsShownAsUtf8) {
    for (const Case& text : decodings) {
        if (text.shown.find(L'\ufffd') != std::wstring::npos) continue;
        EXPECT_EQ(TextBytes::encoded(wxString(text.shown.data(), text.shown.size())), text.bytes) << text.name;
    }
}

// A lone surrogate, which a control may hold but no UTF-8 can, is stored as U+FFFD rather than lost.
TEST(TextBytesEncoding, StoresALoneSurrogateAsTheReplacementCharacter) {
    EXPECT_EQ(TextBytes::encoded(wxString(L"a\xd83d!")), "a\xef\xbf\xbd!");
}
