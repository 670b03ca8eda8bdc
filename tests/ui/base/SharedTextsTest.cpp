#include "ui/base/SharedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

TEST(SharedTexts, EnglishTextsAndTheListSeparator)
{
    struct Case {
        const std::string& (*text)();
        const char* english;
    };
    const Case cases[] = {
        {sharedtexts::actionsEdit, "Edit..."},
        {sharedtexts::actionsPaste, "Paste"},
        {sharedtexts::fontName, "Full Name"},
        {sharedtexts::fontPostscript, "PostScript Name"},
        {sharedtexts::fontActivatedBeforeShort, "Before"},
        {sharedtexts::contextInfoFile, "File"},
        {sharedtexts::fontPath, "Path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(c.text(), c.english);
        // Read once: the same object every time.
        EXPECT_EQ(&c.text(), &c.text());
    }
    const std::vector<std::string> items{"red", "green", "blue"};
    std::string joined;
    for (const auto& item : items)
        joined += (joined.empty() ? "" : sharedtexts::listSeparator()) + item;
    EXPECT_EQ(joined, "red, green, blue");
}
