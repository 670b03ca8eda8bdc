#include "lists/FontSetActivation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// Fonts whose id names their state: "a" active, "t" active for the session,
// "i" inactive, "ti" tagged for the session only. Their name is their file;
// files under /sys/ stand for protected ones.
FontSetActivation activationOf(bool withProtectedTest = true)
{
    return FontSetActivation(
        [](const ManagedFont& font, const Tag& tag) {
            const std::string& state = font.id;
            if (tag == Tag::active())
                return state == "a" || state == "t";
            return tag == Tag::tempActive() && state.starts_with("t");
        },
        [](const ManagedFont& font) -> std::optional<fs::path> {
            if (font.name.empty())
                return std::nullopt;
            return fs::path(font.name);
        },
        withProtectedTest ? FontSetActivation::ProtectedTest(
                                [](const fs::path& file) { return file.string().starts_with("/sys/"); })
                          : nullptr);
}

ManagedFont font(const std::string& state, const std::string& file = "/library/x.otf")
{
    ManagedFont f;
    f.id = state;
    f.name = file;
    return f;
}

TEST(FontSetActivationTest, TheBadgeOfASetOfFonts)
{
    using Activation = CellConfig::Activation;
    struct Case {
        const char* name;
        std::vector<ManagedFont> fonts;
        Activation expected;
    };
    const Case cases[] = {
        {"empty", {}, Activation::inactive()},
        {"none active", {font("i"), font("i")}, Activation::inactive()},
        {"one of three active", {font("a"), font("i"), font("i")}, Activation::half(false)},
        // A font tagged for the session only marks the badge as the
        // session's, but is not counted as on.
        {"a font tagged for the session only marks it", {font("a"), font("ti"), font("i")}, Activation::half(true)},
        {"one active, one tagged for the session only", {font("a"), font("ti")}, Activation::half(true)},
        {"only tagged for the session", {font("ti")}, Activation::inactive()},
        {"all active", {font("a"), font("a")}, Activation::full(false)},
        {"all active, one for the session", {font("a"), font("t")}, Activation::full(true)},
        {"an active protected font", {font("a", "/sys/fonts/Sample.ttc")}, Activation::isProtected()},
        {"a protected font beside an active one", {font("a"), font("i", "/sys/fonts/Sample.ttc")},
         Activation::isProtected()},
        {"an inactive protected font", {font("i", "/sys/fonts/Sample.ttc")}, Activation::inactive()},
        {"a font without a file", {font("a", "")}, Activation::full(false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(activationOf().activation(c.fonts), c.expected) << c.name;
}

TEST(FontSetActivationTest, WithoutAProtectedTestNoFontIsProtectedAndNoFileIsAsked)
{
    int asked = 0;
    FontSetActivation activation([](const ManagedFont& f, const Tag& tag) { return tag == Tag::active() && f.id == "a"; },
                                 [&](const ManagedFont&) -> std::optional<fs::path> {
                                     ++asked;
                                     return fs::path("/sys/fonts/Sample.ttc");
                                 },
                                 nullptr);
    EXPECT_EQ(activation.activation({font("a")}), CellConfig::Activation::full(false));
    EXPECT_EQ(activationOf(false).activation({font("a", "/sys/fonts/Sample.ttc")}), CellConfig::Activation::full(false));
    EXPECT_EQ(asked, 0);
}

TEST(FontSetActivationTest, FilesAreAskedOnlyOfASetWithAnActiveFont)
{
    int asked = 0;
    FontSetActivation activation([](const ManagedFont& f, const Tag& tag) { return tag == Tag::active() && f.id == "a"; },
                                 [&](const ManagedFont&) -> std::optional<fs::path> {
                                     ++asked;
                                     return fs::path("/sys/fonts/Sample.ttc");
                                 },
                                 [](const fs::path&) { return true; });
    EXPECT_EQ(activation.activation({font("i"), font("i")}), CellConfig::Activation::inactive());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(activation.activation({font("a")}), CellConfig::Activation::isProtected());
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace glyphora
