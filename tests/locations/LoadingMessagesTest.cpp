#include "locations/LoadingMessages.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(LoadingMessages, TheEnglishListsAreOneMessagePerLine)
{
    const std::vector<std::string>& imports = importLoadingMessages();
    ASSERT_EQ(imports.size(), 31u);
    EXPECT_EQ(imports[0], "Detecting glyphoras...");
    // Typographic apostrophes, as written.
    EXPECT_EQ(imports[1], "Dotting i\u2019s...");
    EXPECT_EQ(imports[2], "Crossing t\u2019s...");
    EXPECT_EQ(imports[30], "Generating loading messages...");
    for (const auto& message : imports)
        EXPECT_TRUE(!message.empty() && message.find('\n') == std::string::npos) << message;

    EXPECT_EQ(downloadLoadingMessages(),
              (std::vector<std::string>{"Downloading fonts...", "Unpacking glyphs...", "Receiving info...",
                                        "Transferring files...", "Writing scripts..."}));
    // Made once: the same list every time.
    EXPECT_EQ(&importLoadingMessages(), &imports);
}

} // namespace
} // namespace glyphora
