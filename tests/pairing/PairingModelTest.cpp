// The candidates of a pairing window, its model and its block actions, over a
// small in-memory font source and a text layout model with a recording saver.

#include "pairing/FontCandidates.h"
#include "pairing/FontSelectorMenu.h"
#include "pairing/PairingActions.h"
#include "pairing/PairingModel.h"
#include "pairing/PairingRules.h"

#include "foundation/Error.h"
#include "preview/TextLayoutSaver.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>

using namespace glyphora;

namespace {

CandidateFont candidateOf(std::string id, std::optional<std::string> family)
{
    return CandidateFont{std::move(id), std::move(family)};
}

struct PairingTestSource : PairingFontSource {
    std::map<std::string, PairingFont> stored;
    std::vector<PairingFont> fonts(const std::vector<std::string>& ids) override
    {
        std::vector<PairingFont> found;
        for (const auto& id : ids)
            if (auto it = stored.find(id); it != stored.end())
                found.push_back(it->second);
        return found;
    }
    std::shared_ptr<const FontItem> displayItem(const std::string&) override { return nullptr; }

    void add(const std::string& id, std::optional<std::string> family, std::string style, double width = 5,
             double weight = 400, double neutral = 0)
    {
        PairingFont font;
        font.font.id = id;
        font.font.subFamilyName = std::move(style);
        font.font.width = width;
        font.font.weight = weight;
        font.font.neutral = neutral;
        font.font.displayName = id;
        font.familyName = family;
        font.familyDisplayName = family.value_or("");
        stored[id] = std::move(font);
    }
};

struct PairingTestSaver : TextLayoutSaver {
    enum class Failure { refused };
    bool fail = false;
    int saves = 0;
    void save(const TextLayout&) override
    {
        if (fail)
            throw Error<Failure>(Failure::refused);
        ++saves;
    }
};

TextLayout pairingLayout(std::vector<std::string> texts)
{
    std::vector<TextBlock> blocks;
    for (auto& text : texts)
        blocks.push_back(TextBlock::make({.content = text, .size = 24}));
    return TextLayout{{"_glTest", std::string("Test"), std::nullopt}, std::move(blocks)};
}

struct PairingFixture : ::testing::Test {
    std::shared_ptr<PairingTestSource> source = std::make_shared<PairingTestSource>();
    PairingTestSaver saver;
    std::shared_ptr<FontCandidates> candidates = std::make_shared<FontCandidates>();
    std::shared_ptr<IndexSelection> selection = std::make_shared<IndexSelection>(true);
    std::shared_ptr<TextLayoutModel> layout;
    std::unique_ptr<PairingModel> model;

    void SetUp() override
    {
        source->add("a-reg", "Alpha", "Regular", 5, 400, -1);
        source->add("a-bold", "Alpha", "Bold", 5, 700);
        source->add("a-light", "Alpha", "Light", 5, 300);
        source->add("b-reg", "Beta", "Regular");
        source->add("c-reg", "Gamma", "Regular");
        source->add("orphan", std::nullopt, "Regular");
    }

    void open(std::vector<std::string> texts, std::vector<std::string> fontIDs, std::string primary)
    {
        layout = TextLayoutModel::make(pairingLayout(std::move(texts)), {"", nullptr}, DisplayConfig{}, saver, true);
        model = std::make_unique<PairingModel>(candidates, layout, selection, source);
        model->setFonts(source->fonts(fontIDs), primary, nullptr);
    }
    std::vector<std::string> shownIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& block : layout->blocks)
            ids.push_back(block->font.id);
        return ids;
    }
};

} // namespace

TEST(FontCandidatesTest, GroupsByFamilyInFirstSeenOrder)
{
    FontCandidates list;
    list.add({candidateOf("b1", "B"), candidateOf("a1", "A"), candidateOf("b2", "B"), candidateOf("b1", "B"),
              candidateOf("x", std::nullopt)});
    EXPECT_EQ(list.list, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(list.candidates["B"], (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(list.familyIndex("a1"), 1u);
    EXPECT_EQ(list.familyIndex("x"), std::nullopt);
    struct Case {
        std::ptrdiff_t position;
        std::vector<std::string> ids;
    };
    for (const Case& c : {Case{-1, {}}, Case{0, {"b1", "b2"}}, Case{1, {"a1"}}, Case{2, {}}})
        EXPECT_EQ(list.fontIDs(c.position), c.ids) << c.position;
}

TEST_F(PairingFixture, OpensWithFirstBlockWithTextSelected)
{
    open({"", "Headline", "Body"}, {"a-reg", "b-reg"}, "a-reg");
    EXPECT_EQ(selection->indices(), (std::set<std::size_t>{1}));
    EXPECT_EQ(model->candidateCount(), 2u);
    EXPECT_EQ(model->candidateIndex(), 0u);
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"", "a-reg", ""}));
    ASSERT_EQ(model->assignments().size(), 3u);
    EXPECT_TRUE(model->assignments()[0].isHidden);
    ASSERT_TRUE(model->assignments()[1].font);
    EXPECT_EQ(model->assignments()[1].font->name, "Alpha");
    EXPECT_TRUE(model->assignments()[1].font->isCandidate);
    EXPECT_EQ(model->layoutName(), "Test");
}

TEST_F(PairingFixture, EmptyLayoutAndEmptyListStayInert)
{
    open({"", ""}, {"a-reg"}, "a-reg");
    EXPECT_TRUE(selection->indices().empty());
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"", ""}));

    // No candidates at all: the keys step without the bar's count check.
    candidates->list.clear();
    candidates->candidates.clear();
    layout = TextLayoutModel::make(pairingLayout({"x"}), {"b-reg", nullptr}, DisplayConfig{}, saver, true);
    model = std::make_unique<PairingModel>(candidates, layout, selection, source);
    model->selectNextCandidate();
    model->selectPreviousCandidate();
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"b-reg"}));
    EXPECT_EQ(model->candidateIndex(), std::nullopt);
}

TEST_F(PairingFixture, StepsWrapAndRemovalKeepsPosition)
{
    open({"One", "Two"}, {"a-bold", "a-reg", "b-reg", "c-reg"}, "a-bold");
    EXPECT_EQ(shownIDs()[0], "a-bold");
    struct Step {
        bool next;
        std::size_t index;
        std::string font;
    };
    // Stepping gives each family's representative (lowest neutral) style and wraps.
    for (const Step& step : {Step{true, 1, "b-reg"}, Step{true, 2, "c-reg"}, Step{true, 0, "a-reg"},
                             Step{false, 2, "c-reg"}, Step{false, 1, "b-reg"}}) {
        step.next ? model->selectNextCandidate() : model->selectPreviousCandidate();
        EXPECT_EQ(model->candidateIndex(), step.index);
        EXPECT_EQ(shownIDs()[0], step.font);
    }
    EXPECT_TRUE(model->canRemoveCandidate());
    model->removeCandidate(); // Beta goes; Gamma moves into position 1
    EXPECT_EQ(model->candidateCount(), 2u);
    EXPECT_EQ(model->candidateIndex(), 1u);
    EXPECT_EQ(shownIDs()[0], "c-reg");
    model->removeCandidate(); // the last goes: min(1, new last 0)
    EXPECT_EQ(model->candidateIndex(), 0u);
    EXPECT_EQ(shownIDs()[0], "a-reg");
    EXPECT_FALSE(model->canRemoveCandidate());
}

TEST_F(PairingFixture, MixedSelectionHasNoIndexAndRowsFollowRemoval)
{
    open({"One", "Two"}, {"a-reg", "b-reg"}, "a-reg");
    selection->selectOnly(1);
    model->applyCandidate(1, std::nullopt); // block 1: Beta
    selection->setIndices({0, 1});
    EXPECT_EQ(model->candidateIndex(), std::nullopt);
    EXPECT_EQ(model->currentCandidateIndex(), 0u); // the lowest selected block's family
    model->selectNextCandidate();                  // from there: Beta into both
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"b-reg", "b-reg"}));
    selection->selectOnly(0);
    model->removeCandidate();
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"a-reg", "b-reg"}));
    // The unselected row keeps its font, struck out as no longer a candidate.
    ASSERT_TRUE(model->assignments()[1].font);
    EXPECT_EQ(model->assignments()[1].font->id, "b-reg");
    EXPECT_FALSE(model->assignments()[1].font->isCandidate);
}

TEST_F(PairingFixture, DropOnRowTargetsThatBlock)
{
    open({"One", "Two", "Three"}, {"a-reg"}, "a-reg");
    ASSERT_EQ(selection->indices(), (std::set<std::size_t>{0}));
    model->dropFonts({"c-reg", "b-reg"}, std::string("b-reg"), model->assignments()[2]);
    EXPECT_EQ(selection->indices(), (std::set<std::size_t>{2}));
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"a-reg", "", "b-reg"}));
    // Beta, the primary, came first among the new families.
    EXPECT_EQ(candidates->list, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // A drop on a selected row sets every selected block.
    selection->setIndices({0, 2});
    model->dropFonts({"c-reg"}, std::nullopt, model->assignments()[0]);
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"c-reg", "", "c-reg"}));
}

TEST_F(PairingFixture, FramesMoveOffsetAndHeightsOnlyWhenCountsMatch)
{
    open({"One", "Two"}, {"a-reg"}, "a-reg");
    model->setBlockFrames({{12, 40}});
    EXPECT_EQ(model->topOffset(), 12);
    EXPECT_EQ(model->assignments()[0].height, 0);
    model->setBlockFrames({{8, 40}, {48, 30}});
    EXPECT_EQ(model->topOffset(), 8);
    EXPECT_EQ(model->assignments()[1].height, 30);
}

TEST_F(PairingFixture, InfoTextsIgnoreTheLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    open({"One"}, {"a-reg"}, "a-reg");
    model->setBlockInfo(TextBlockInfoDisplay::size);
    EXPECT_EQ(model->assignments()[0].info, "24.0");
    model->setBlockInfo(TextBlockInfoDisplay::lineHeight);
    EXPECT_EQ(model->assignments()[0].info, "1.20");
    model->setBlockInfo(TextBlockInfoDisplay::none);
    EXPECT_EQ(model->assignments()[0].info, std::nullopt);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; checked under the C locale only";
}

TEST_F(PairingFixture, BlockEditsClampAndPostEvenWhenSaveFails)
{
    open({"One"}, {"a-reg"}, "a-reg");
    struct Case {
        double size;
        double tracking;
        PairingModel::Step step;
        bool onSize;
        double expected;
    };
    for (const Case& c : {Case{599, 0, {true, true}, true, 600}, Case{9, 0, {false, true}, true, 8},
                          Case{24, -9.95, {false, false}, false, -10}, Case{24, 49.5, {true, true}, false, 50}}) {
        layout->blocks[0]->block.size = c.size;
        layout->blocks[0]->block.tracking = c.tracking;
        c.onSize ? model->adjustSize(c.step) : model->adjustTracking(c.step);
        EXPECT_DOUBLE_EQ(c.onSize ? layout->blocks[0]->block.size : layout->blocks[0]->block.tracking, c.expected);
    }
    saver.fail = true;
    model->setBlockInfo(TextBlockInfoDisplay::size);
    model->adjustSize({true, false});
    EXPECT_EQ(model->assignments()[0].info, "25.0"); // the properties change still came
    model->setAlignment(DisplayConfig::Alignment::right);
    EXPECT_EQ(model->displayConfig().alignment, DisplayConfig::Alignment::right);
    layout->blocks[0]->block.align = TextBlock::Alignment::justified;
    EXPECT_EQ(model->displayConfig().alignment, DisplayConfig::Alignment::center);
}

TEST_F(PairingFixture, StyleSteppingFollowsStyleOrderWithoutWrap)
{
    open({"One"}, {"a-bold", "a-reg", "a-light"}, "a-light");
    const std::vector<std::string> nextOrder{"a-reg", "a-bold", "a-bold"};
    for (const auto& expected : nextOrder) {
        model->selectNextStyle();
        EXPECT_EQ(shownIDs()[0], expected);
    }
    for (const auto& expected : {"a-reg", "a-light", "a-light"}) {
        model->selectPreviousStyle();
        EXPECT_EQ(shownIDs()[0], expected);
    }
    EXPECT_EQ(model->candidateIndex(), 0u);
}

TEST_F(PairingFixture, StylesMenuPreviewsAndEscapeRestores)
{
    open({"One", "Two"}, {"a-reg", "a-bold", "a-light", "b-reg"}, "a-reg");
    selection->setIndices({0, 1});
    model->selectNextCandidate(); // both Beta... then back to Alpha for the menu
    model->selectPreviousCandidate();
    const auto before = model->assignments();
    auto menu = model->stylesMenu(model->assignments()[0]);
    ASSERT_TRUE(menu);
    const auto items = menu->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Light");
    ASSERT_TRUE(menu->initialItem());
    EXPECT_TRUE(items[*menu->initialItem()].checked);
    for (std::size_t i : {0u, 2u, 1u}) {
        menu->highlight(i);
        EXPECT_EQ(shownIDs()[1], menu->fonts()[i].id);
    }
    menu->dismiss();
    EXPECT_EQ(model->assignments(), before);
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"a-reg", "a-reg"}));
    // A row whose family is no candidate offers no styles.
    PairingModel::Candidate stranger = model->assignments()[0];
    stranger.font->id = "orphan";
    EXPECT_FALSE(model->stylesMenu(stranger));
}

TEST_F(PairingFixture, RowFontsCoverWholeFamilies)
{
    open({"One", "Two"}, {"a-reg", "a-bold", "b-reg"}, "a-reg");
    selection->selectOnly(1);
    model->applyCandidate(1, std::nullopt);
    EXPECT_EQ(model->fontIDs(model->assignments()[0]), (std::vector<std::string>{"a-reg", "a-bold"}));
    selection->setIndices({0, 1});
    EXPECT_EQ(model->fontIDs(std::nullopt), (std::vector<std::string>{"a-reg", "a-bold", "b-reg"}));
    EXPECT_FALSE(model->contextMenuFonts(model->assignments()[0]).oneFamily);
    selection->selectOnly(0);
    const auto rowFonts = model->contextMenuFonts(model->assignments()[0]);
    EXPECT_TRUE(rowFonts.oneFamily);
    EXPECT_EQ(rowFonts.fonts.size(), 2u);
    auto drag = model->dragFonts(model->assignments()[0]);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->dragged.id, "a-reg");
    // A row without a stored font offers nothing.
    layout->blocks[1]->font.id = "gone";
    layout->notifier().notify(TextLayoutModel::Change::structure);
    const PairingModel::Candidate missing = model->assignments()[1];
    EXPECT_FALSE(missing.font);
    EXPECT_TRUE(model->contextMenuFonts(missing).fonts.empty());
    EXPECT_FALSE(model->dragFonts(missing));
}

TEST_F(PairingFixture, DuplicateCopiesCandidatesAndLayout)
{
    open({"One"}, {"a-reg", "b-reg"}, "a-reg");
    std::shared_ptr<FontCandidates> copied;
    std::shared_ptr<TextLayoutModel> copiedLayout;
    model->onDuplicateStudio = [&](std::shared_ptr<FontCandidates> c, std::shared_ptr<TextLayoutModel> l) {
        copied = std::move(c);
        copiedLayout = std::move(l);
    };
    model->duplicateStudio();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, candidates);
    EXPECT_EQ(copied->list, candidates->list);
    copied->removeAt(0);
    EXPECT_EQ(candidates->count(), 2u);
    ASSERT_TRUE(copiedLayout);
    EXPECT_NE(copiedLayout, layout);
    EXPECT_EQ(copiedLayout->blocks[0]->font.id, "a-reg");
}

TEST(PairingRulesTest, SidebarWidthsThresholdAndTexts)
{
    struct Width {
        long long stored;
        int opened;
    };
    for (const Width& w : {Width{20, 80}, Width{900, 600}, Width{140, 140}})
        EXPECT_EQ(PairingRules::openingSidebarWidth(w.stored), w.opened) << w.stored;
    EXPECT_EQ(PairingRules::storedSidebarWidth(201.7), 201);
    EXPECT_FALSE(PairingRules::startsDrag(5, 0));
    EXPECT_FALSE(PairingRules::startsDrag(3, 4));
    EXPECT_TRUE(PairingRules::startsDrag(6, 0));
    EXPECT_EQ(PairingRules::positionText(0, 3, "of"), "1 of 3");
    EXPECT_EQ(PairingRules::positionText(std::nullopt, 3, "of"), std::nullopt);
    EXPECT_EQ(PairingRules::windowTitle("Pairing Studio", 1), "Pairing Studio");
    EXPECT_EQ(PairingRules::windowTitle("Pairing Studio", 2), "Pairing Studio 2");
    std::vector<PairingModel::Candidate> rows(2);
    rows[0].height = 40;
    rows[1].blockID = 1;
    rows[1].height = 30;
    const auto places = PairingRules::rowPlaces(rows, 12);
    EXPECT_EQ(places[1].y, 52);
}

// --- The window's menu actions on the selected blocks and the layout's settings.

namespace {

void sendPairingAction(PairingActions& actions, ViewAction action, ItemValue value = {})
{
    ActionSender sender{std::move(value), ItemState::off, true, false};
    ASSERT_TRUE(sendAction({&actions}, action, sender)) << viewActionName(action);
}

} // namespace

TEST(PairingActionsTest, FeatureToggleNeverEnablesARequiredFeature)
{
    const DisplayFeature ccmp = DisplayFeature::ot(OTFeature::ccmp);
    const DisplayFeature onum = DisplayFeature::ot(OTFeature::onum);
    const DisplayFeature lnum = DisplayFeature::ot(OTFeature::lnum);
    const DisplayFeature liga = DisplayFeature::ot(OTFeature::liga);
    DisplayFeatures withLnum = DisplayFeatures::standard();
    withLnum.enable(lnum);
    struct Case {
        const char* name;
        DisplayFeatures start;
        DisplayFeature toggled;
        bool on;
        std::optional<DisplayFeature> alsoOff;
    };
    const std::vector<Case> cases = {
        {"required ccmp stays off", DisplayFeatures::standard(), ccmp, false, std::nullopt},
        {"a default on goes off", DisplayFeatures::standard(), liga, false, std::nullopt},
        {"an off feature goes on and drops its group", withLnum, onum, true, lnum},
    };
    for (const Case& c : cases) {
        const DisplayFeatures toggled = PairingActions::toggledFeature(c.start, c.toggled);
        EXPECT_EQ(toggled.enabledFeatures.contains(c.toggled), c.on) << c.name;
        if (c.alsoOff) {
            EXPECT_FALSE(toggled.enabledFeatures.contains(*c.alsoOff)) << c.name;
        }
    }
    // Twice over an enabled feature: off, then on again.
    const DisplayFeatures twice =
        PairingActions::toggledFeature(PairingActions::toggledFeature(DisplayFeatures::standard(), liga), liga);
    EXPECT_TRUE(twice.enabledFeatures.contains(liga));
}

TEST(PairingActionsTest, LanguageToggleRemovesTheSameAndReplacesAnother)
{
    DataReaderTypes::LangSysTag german{"DEU ", "German", std::nullopt};
    DataReaderTypes::LangSysTag turkish{"TRK ", "Turkish", std::nullopt};
    DisplayFeatures features;
    features = PairingActions::toggledLanguage(features, german);
    EXPECT_EQ(features.language, german);
    features = PairingActions::toggledLanguage(features, turkish);
    EXPECT_EQ(features.language, turkish);
    features = PairingActions::toggledLanguage(features, turkish);
    EXPECT_EQ(features.language, std::nullopt);
}

TEST_F(PairingFixture, MenuActionsReachTheSelectedBlocksAndTheLayout)
{
    open({"Headline", "Sub", "Body", "Notes"}, {"a-reg", "b-reg"}, "a-reg");
    bool shift = false;
    PairingActions::Hooks hooks;
    hooks.largeStep = [&shift] { return shift; };
    PairingActions actions(*model, hooks);

    // Size and tracking: small steps, large ones with Shift, within their bounds.
    selection->setIndices({0, 2});
    sendPairingAction(actions, ViewAction::increaseSize);
    shift = true;
    sendPairingAction(actions, ViewAction::increaseSize);
    sendPairingAction(actions, ViewAction::decreaseTracking);
    EXPECT_EQ(layout->blocks[0]->block.size, 35);
    EXPECT_EQ(layout->blocks[2]->block.size, 35);
    EXPECT_EQ(layout->blocks[1]->block.size, 24);
    EXPECT_DOUBLE_EQ(layout->blocks[0]->block.tracking, -1);
    shift = false;
    sendPairingAction(actions, ViewAction::increaseTracking);
    EXPECT_DOUBLE_EQ(layout->blocks[0]->block.tracking, -0.9);

    sendPairingAction(actions, ViewAction::changeAlignment, DisplayConfig::Alignment::right);
    EXPECT_EQ(layout->blocks[2]->block.align, TextBlock::Alignment::right);
    EXPECT_EQ(model->displayConfig().alignment, DisplayConfig::Alignment::right);

    // Display settings: the options flip, the features and language change, the reset restores.
    const DisplayOptions before = model->displayConfig().options;
    const DisplayOptions flipped(DisplayOptions::outlined);
    sendPairingAction(actions, ViewAction::toggleViewOption, flipped);
    EXPECT_EQ(model->displayConfig().options.rawValue, before.rawValue ^ flipped.rawValue);
    sendPairingAction(actions, ViewAction::toggleTypographicFeature, DisplayFeature::ot(OTFeature::ccmp));
    EXPECT_FALSE(model->displayConfig().features.enabledFeatures.contains(DisplayFeature::ot(OTFeature::ccmp)));
    sendPairingAction(actions, ViewAction::toggleTypographicFeature, DisplayFeature::ot(OTFeature::smcp));
    EXPECT_TRUE(model->displayConfig().features.enabledFeatures.contains(DisplayFeature::ot(OTFeature::smcp)));
    sendPairingAction(actions, ViewAction::resetTypographicFeatures);
    EXPECT_EQ(model->displayConfig().features, DisplayFeatures::standard());
    // A sender without a feature changes nothing.
    sendPairingAction(actions, ViewAction::toggleTypographicFeature, DisplayConfig::Alignment::left);
    EXPECT_EQ(model->displayConfig().features, DisplayFeatures::standard());

    sendPairingAction(actions, ViewAction::selectAll);
    EXPECT_EQ(selection->indices(), (std::set<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(selection->last(), 3u);
}

TEST_F(PairingFixture, MenuActionsWithoutTheirViewPartAreDisabled)
{
    open({"Headline"}, {"a-reg"}, "a-reg");
    PairingActions bare(*model, {});
    int printed = 0;
    std::vector<std::string> edited;
    PairingActions::Hooks hooks;
    hooks.print = [&printed] { ++printed; };
    hooks.editFamilies = [&edited](const std::vector<std::string>& ids) { edited = ids; };
    PairingActions full(*model, hooks);
    for (ViewAction action : {ViewAction::print, ViewAction::changeTheme, ViewAction::editFamilies,
                              ViewAction::pairFonts, ViewAction::quickAttach, ViewAction::toggleSidebar})
        EXPECT_FALSE(isActionEnabled({&bare}, action)) << viewActionName(action);
    // What the pairing window does not answer goes on along the chain.
    EXPECT_FALSE(bare.handlesAction(ViewAction::changeOrdering));

    sendPairingAction(full, ViewAction::print);
    EXPECT_EQ(printed, 1);
    sendPairingAction(full, ViewAction::editFamilies);
    EXPECT_EQ(edited, model->fontIDs(std::nullopt));
    sendPairingAction(full, ViewAction::editFamilies, std::vector<std::string>{"b-reg"});
    EXPECT_EQ(edited, (std::vector<std::string>{"b-reg"}));
}
