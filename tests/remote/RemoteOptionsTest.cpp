#include "remote/RemoteManager.h"
#include "remote/RemoteOptionsMenu.h"

#include "ZipFixture.h"
#include "remote/RemoteDownloader.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using Format = GoogleSourceState::ItemFormat;

TEST(RemoteOptionsMenuTest, CheckMarksFollowTheState)
{
    struct Case {
        Format preferred;
        bool foreign;
        std::vector<std::optional<bool>> checks;
    };
    const Case cases[] = {
        {Format::static_, false, {true, false, false, std::nullopt, false}},
        {Format::variable, true, {false, true, false, std::nullopt, true}},
        {Format::full, false, {false, false, true, std::nullopt, false}},
    };
    for (const Case& c : cases) {
        GoogleSourceState state;
        state.preferredFormat = c.preferred;
        state.includeForeign = c.foreign;
        const auto menu = RemoteOptionsMenu::items(state);
        ASSERT_EQ(menu.size(), 5u);
        EXPECT_TRUE(menu[3].isSeparator());
        std::vector<std::optional<bool>> checks;
        for (const auto& row : menu)
            checks.push_back(row.checked);
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(menu[0].title, "Prefer Static Fonts");
        EXPECT_EQ(menu[2].title, "Download All");
        EXPECT_EQ(menu[4].title, "Additional Language Fonts");
        // Each format row asks for its format; the language row for the opposite of its mark.
        EXPECT_EQ(RemoteOptionsMenu::choice(menu[1])->format, Format::variable);
        EXPECT_EQ(RemoteOptionsMenu::choice(menu[4])->includeForeign, !c.foreign);
    }
    EXPECT_FALSE(RemoteOptionsMenu::choice(MenuItemDescriptor::item("x", "format:bold")).has_value());
    EXPECT_FALSE(RemoteOptionsMenu::choice(MenuItemDescriptor::separator()).has_value());
}

TEST(RemoteOptionsMenuTest, AnUpdateRewritesOneOptionOnly)
{
    const auto folder = std::filesystem::temp_directory_path() / "remote-options-update";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    GoogleSourceState state;
    state.preferredFormat = Format::static_;
    state.includeForeign = false;
    state.items["Alpha"] = {Date(std::chrono::seconds(1'700'000'000)), "v3", Format::static_};
    state.legacySync = Date(std::chrono::seconds(1'600'000'000));
    const Date lastSync(std::chrono::seconds(1'650'000'000));
    DirMeta marker;
    marker.remote = Remote{Remote::RemoteType::Google, lastSync, std::make_shared<const GoogleSourceState>(state)};
    DirMetaManager().write(marker, folder);

    RemoteManager manager({}, std::make_shared<RemoteDownloader>());
    manager.updateFormat(folder, Format::variable);
    GoogleSourceState expected = state;
    expected.preferredFormat = Format::variable;
    EXPECT_EQ(manager.googleState(folder), expected);
    manager.updateIncludeForeign(folder, true);
    expected.includeForeign = true;
    EXPECT_EQ(manager.googleState(folder), expected);
    EXPECT_EQ(DirMetaManager().remote(folder).lastSync, lastSync);

    std::filesystem::remove(DirMetaManager().url(folder));
    EXPECT_ANY_THROW(manager.updateFormat(folder, Format::full));
    EXPECT_FALSE(std::filesystem::exists(DirMetaManager().url(folder)));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace glyphora
