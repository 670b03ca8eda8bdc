#include "detail/CharactersModel.h"
#include "foundation/Preferences.h"

#include "LocaleScope.h"
#include "ManualTimedQueue.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using Group = CharGrouper::Group;

// The model on a clock the test moves; results delivered at once on the
// test's thread (the model's owner).
struct ModelFixture {
    std::shared_ptr<testing::ManualTimedQueue> queue = std::make_shared<testing::ManualTimedQueue>();
    std::shared_ptr<CharactersModel> model =
        CharactersModel::make(queue, [](std::function<void()> work) { work(); });

    void load(const std::string& font)
    {
        bool done = false;
        model->load({testing::fixture("fonts/" + font), 0}, [&] { done = true; });
        queue->runDue();
        ASSERT_TRUE(done);
    }
};

std::vector<std::uint32_t> modelScalars(const std::vector<CharacterItem>& items)
{
    std::vector<std::uint32_t> scalars;
    for (const auto& item : items)
        scalars.push_back(item.scalar);
    return scalars;
}

TEST(CharactersModel, LoadsGroupsAndShowsAllThenUnmapped)
{
    Preferences::shared().set(std::int64_t{1}, Preferences::detailCharacterOrder());
    ModelFixture f;
    f.load("GlyphoraTestCharacters-Regular.ttf");
    EXPECT_EQ(f.model->selectedGroup(), Group::all());
    ASSERT_GT(f.model->glyphNames().size(), 16u);
    EXPECT_EQ(f.model->glyphNames()[14], "a.alt");
    EXPECT_TRUE(f.model->characters().empty()); // until the tab updates

    int completions = 0;
    f.model->update(Group::all(), "", false, [&] { ++completions; });
    f.queue->runDue();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(modelScalars(f.model->characters()),
              (std::vector<std::uint32_t>{0x41, 0x42, 0x61, 0xC5, 0xE0, 0x391, 0x3B1, 0x661, 0, 0}));

    // A group the font lacks shows nothing; clearing the search shows the whole group.
    f.model->update(Group::script("Cyrl"), "", false, {});
    f.queue->runDue();
    EXPECT_TRUE(f.model->characters().empty());
    f.model->update(Group::script("Latn"), "alt", false, {});
    f.queue->runDue();
    EXPECT_TRUE(f.model->characters().empty()); // the unmapped a.alt is not in Latin
    f.model->update(Group::all(), "alt", false, {});
    f.queue->runDue();
    EXPECT_EQ(f.model->characters().size(), 2u); // a.alt and uni00C5.alt
    f.model->update(Group::script("Latn"), " ", false, {});
    f.queue->runDue();
    EXPECT_EQ(modelScalars(f.model->characters()), (std::vector<std::uint32_t>{0x41, 0x42, 0x61, 0xC5, 0xE0}));
}

TEST(CharactersModel, ThreeKeystrokesWithinTheDelayRunOneSearch)
{
    ModelFixture f;
    f.load("GlyphoraTestCharacters-Regular.ttf");
    std::vector<std::string> searched;
    for (const char* text : {"a", "al", "alt"}) {
        f.model->update(Group::all(), text, true, [&, text] { searched.push_back(text); });
        f.queue->advance(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(searched.empty());
    EXPECT_EQ(f.model->query(), "alt"); // set at once
    f.queue->advance(std::chrono::milliseconds(99));
    EXPECT_TRUE(searched.empty());
    f.queue->advance(std::chrono::milliseconds(2));
    EXPECT_EQ(searched, std::vector<std::string>{"alt"});
    EXPECT_EQ(f.model->characters().size(), 2u);
    // A group change supersedes a pending search at once.
    f.model->update(Group::all(), "b", true, [&] { searched.push_back("b"); });
    f.model->update(Group::script("Grek"), "", false, [&] { searched.push_back("Grek"); });
    f.queue->advance(std::chrono::milliseconds(200));
    EXPECT_EQ(searched, (std::vector<std::string>{"alt", "Grek"}));
}

TEST(CharactersModel, OrderChangeRegroupsWithTheSearchAndStoresThePreference)
{
    ModelFixture f;
    f.load("GlyphoraTestCharacters-Regular.ttf");
    f.model->update(Group::all(), "A", false, {});
    f.queue->runDue();
    for (auto [order, stored] : {std::pair{CharGrouper::Order::glyph, 2}, std::pair{CharGrouper::Order::unicode, 1},
                                 std::pair{CharGrouper::Order::alphabetic, 0}}) {
        bool done = false;
        f.model->order(order, [&] { done = true; });
        f.queue->runDue();
        EXPECT_TRUE(done);
        EXPECT_EQ(Preferences::shared().integer(Preferences::detailCharacterOrder()), stored);
        EXPECT_EQ(CharactersModel::storedOrder(), order);
        ASSERT_FALSE(f.model->characters().empty());
        EXPECT_EQ(f.model->characters().front().scalar, 0x41u); // the exact match stays first
    }
    Preferences::shared().set(std::int64_t{7}, Preferences::detailCharacterOrder());
    EXPECT_EQ(CharactersModel::storedOrder(), CharGrouper::Order::alphabetic);
}

TEST(CharactersModel, FontOfOnlyUnmappedGlyphsOpensOnThem)
{
    ModelFixture glyphsOnly;
    glyphsOnly.load("GlyphoraTestCharactersUnmapped-Regular.ttf"); // only its space is mapped
    EXPECT_EQ(glyphsOnly.model->selectedGroup(), Group::unmapped());
    EXPECT_TRUE(glyphsOnly.model->groups().at(Group::all()).empty());
    EXPECT_EQ(glyphsOnly.model->groups().at(Group::unmapped()).size(), 2u);

    ModelFixture characters;
    characters.load("GlyphoraTestCharacters-Regular.ttf");
    EXPECT_EQ(characters.model->selectedGroup(), Group::all());

    ModelFixture missing;
    missing.load("no-such-font.ttf");
    EXPECT_TRUE(missing.model->groups().empty());
    EXPECT_EQ(missing.model->selectedGroup(), Group::all());
}

TEST(CharactersModel, GroupMenuSections)
{
    testing::LocaleScope locale("en_US.UTF-8");
    ModelFixture f;
    f.load("GlyphoraTestCharacters-Regular.ttf");
    const auto sections = f.model->groupSections();
    ASSERT_GE(sections.size(), 3u);
    ASSERT_EQ(sections.front().size(), 1u);
    EXPECT_EQ(sections.front()[0].group, Group::all());
    EXPECT_EQ(sections.front()[0].count, 8u); // characters only, not the unmapped glyphs
    std::vector<std::string> scripts;
    for (const auto& entry : sections[1])
        scripts.push_back(entry.name);
    EXPECT_TRUE(std::is_sorted(scripts.begin(), scripts.end()));
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), "Greek"), scripts.end());
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), "Latin"), scripts.end());
    EXPECT_EQ(sections.back().size(), 1u);
    EXPECT_EQ(sections.back()[0].group, Group::unmapped());
    EXPECT_EQ(sections.back()[0].count, 2u);
    for (std::size_t i = 1; i < sections[2].size(); ++i)
        EXPECT_LT(sections[2][i - 1].group.category, sections[2][i].group.category);
}

TEST(CharactersModel, WorkForAModelThatIsGoneDoesNotComplete)
{
    auto queue = std::make_shared<testing::ManualTimedQueue>();
    auto model = CharactersModel::make(queue, [](std::function<void()> work) { work(); });
    bool completed = false;
    model->update(Group::all(), "a", true, [&] { completed = true; });
    model.reset();
    queue->advance(std::chrono::seconds(1));
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace glyphora
