#include "locations/LWFNFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

TEST(LWFNFinder, ShortensEveryWordOfThePostScriptName)
{
    struct Case {
        std::string postScriptName;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Times-Roman", "TimesRom"},
        {"Helvetica-BoldOblique", "HelveBolObl"},
        // The second capital starts a new word at once.
        {"AGaramond-Regular", "AGarReg"},
        // Digits count like lowercase letters.
        {"Univers-55Roman", "Unive55Rom"},
        {"minion", "minio"},
        {"abc", "abc"},
        // A leading hyphen is dropped and limits the first word to three.
        {"-minion", "min"},
        {"Helvetica--Bold", "HelveBol"},
        {"ABCDEFG", "ABCDEFG"},
        {"", ""},
        // Whole characters, upper case by Unicode: a letter with a combining
        // accent is one character, and "É" starts a word like "E".
        {"Re\u0301sume\u0301-Bold", "Re\u0301sumBol"},
        {"\u00C9dition-\u00C9t\u00E9", "\u00C9diti\u00C9t\u00E9"},
        {"\u0416\u0443\u0440\u043D\u0430\u043B\u044C\u043D\u044B\u0439", "\u0416\u0443\u0440\u043D\u0430"},
        // Names from font data that no file may have are still shortened;
        // FileRelationManager refuses them as file names.
        {"../x", "../x"},
        {"a/b", "a/b"},
    };
    LWFNFinder finder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.postScriptName);
        EXPECT_EQ(finder.find(c.postScriptName), c.expected);
    }
}

} // namespace
