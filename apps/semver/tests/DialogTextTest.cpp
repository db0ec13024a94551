// The three texts through the dialog under the encodings of several environments: whatever their bytes,
// they come out as they went in unless the user edits them, and what the user types is stored in the
// environment's encoding.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/textctrl.h>

#include "VersionValues.h"
#include "core/SemVer.h"
#include "gui/MainDialog.h"

using core::semver::VersionData;

namespace {

struct Environment {
    const char* locale;
    std::string typedCafe;  // "Café" as the environment stores it
};

const Environment environments[] = {
    {"C", "Caf\xc3\xa9"},  // ASCII has no é: the typed text is kept in UTF-8
    {"C.UTF-8", "Caf\xc3\xa9"},
    {"en_US", "Caf\xe9"},  // ISO-8859-1
};

std::string everyByte() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

const struct {
    const char* name;
    std::string text;
} texts[] = {
    {"ascii", "Acme & <Co>"},
    {"utf8", "Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc2\xa9 2024 Caf\xc3\xa9"},
    {"invalidUtf8", "caf\xe9 \xff\xfe \xc3("},
    {"everyByte", everyByte()},
    {"longerThanAField", std::string(70000, 'x') + "\xc3\xa9"},
};

class DialogTextTest : public testing::TestWithParam<Environment> {
protected:
    void SetUp() override {
        previous = std::setlocale(LC_CTYPE, nullptr);
        if (!std::setlocale(LC_CTYPE, GetParam().locale)) GTEST_SKIP() << GetParam().locale << " is not installed";
    }
    void TearDown() override {
        std::setlocale(LC_CTYPE, previous.c_str());
        wxTheApp->ProcessIdle();
    }

    // Builds the dialog over a record holding text in all three fields, lets act close it, and returns
    // what the record then holds.
    VersionData through(const std::string& text, const std::function<void(gui::MainDialog&)>& act) {
        const VersionData values = makeData(text.c_str(), text.c_str(), text.c_str(), 1, 2, 3, 4, 1600000000);
        core::semver::SemVer::instance()->data = values;
        auto* dialog = new gui::MainDialog(makeData("", "", "", 0, 0, 0, 0, 0));
        for (wxTextCtrl* field : fields(*dialog)) {
            EXPECT_FALSE(field->GetValue().empty()) << "a field shows nothing";
        }
        act(*dialog);
        return core::semver::SemVer::instance()->data;
    }

    // The company name, product name and copyright fields.
    static std::vector<wxTextCtrl*> fields(gui::MainDialog& dialog) {
        std::vector<wxTextCtrl*> found;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && field->IsEditable()) found.push_back(field);
        return found;
    }

    std::string previous;
};

}  // namespace

TEST_P(DialogTextTest, TextsSurviveEveryWayThroughTheDialog) {
    for (const auto& sample : texts) {
        SCOPED_TRACE(sample.name);
        const auto stored = [&](const VersionData& data) {
            EXPECT_EQ(data.companyName, sample.text);
            EXPECT_EQ(data.productName, sample.text);
            EXPECT_EQ(data.copyright, sample.text);
        };
        stored(through(sample.text, [](gui::MainDialog& dialog) { dialog.accept(); }));

        const VersionData cancelled = through(sample.text, [](gui::MainDialog& dialog) { dialog.Close(false); });
        EXPECT_EQ(cancelled.companyName, "");

        // Typing into one field replaces its text; the fields left alone keep theirs.
        const VersionData typed = through(sample.text, [](gui::MainDialog& dialog) {
            fields(dialog).front()->SetValue(wxString::FromUTF8("Caf\xc3\xa9"));
            dialog.accept();
        });
        EXPECT_EQ(typed.companyName, GetParam().typedCafe);
        EXPECT_EQ(typed.productName, sample.text);
        EXPECT_EQ(typed.copyright, sample.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, DialogTextTest, testing::ValuesIn(environments),
                         [](const testing::TestParamInfo<Environment>& info) {
                             std::string name = info.param.locale;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
