// The editable layout: magnifier rescaling and its rounding, commit, insert,
// duplicate, and what listeners hear when a save fails.

#include "preview/TextLayoutModel.h"

#include "preview/TextLayoutProvider.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct RecordingSaver : TextLayoutSaver {
    std::vector<TextLayout> saved;
    bool fail = false;
    enum class Failure { refused };
    void save(const TextLayout& layout) override
    {
        if (fail)
            throw Error<Failure>(Failure::refused);
        saved.push_back(layout);
    }
};

TextLayout modelLayout()
{
    return TextLayout{{"M", std::nullopt, std::nullopt},
                      {TextBlock::make({.content = "a", .size = 17, .lineHeight = 1.25, .firstLineIndent = 10}),
                       TextBlock::make({.content = "b"})}};
}

struct ModelFixture : ::testing::Test {
    RecordingSaver saver;
    std::shared_ptr<TextLayoutModel> model =
        TextLayoutModel::make(modelLayout(), {"font", nullptr}, DisplayConfig{}, saver, true);
    std::vector<TextLayoutModel::Change> heard;
    std::shared_ptr<Subscription<TextLayoutModel::Change>> subscription =
        model->notifier().subscribe([this](const TextLayoutModel::Change& c) { heard.push_back(c); });
};

} // namespace

TEST_F(ModelFixture, MagnifiersRescaleWithRounding)
{
    model->sizeMagnifier().setRawValue(1.5);
    const auto& first = *model->blocks[0];
    EXPECT_EQ(first.block.size, 25.5);
    EXPECT_EQ(first.block.firstLineIndent, 15);
    EXPECT_FALSE(model->hasChanges(first));

    model->lineHeightMagnifier().setRawValue(0.5);
    EXPECT_EQ(first.block.lineHeight, 0.63);
    EXPECT_EQ(first.block.paragraphSpacing, 5);
    EXPECT_FALSE(model->hasChanges(first));
    EXPECT_EQ(heard, (std::vector{TextLayoutModel::Change::appearance, TextLayoutModel::Change::appearance}));

    model->blocks[0]->block.content = "edited";
    EXPECT_TRUE(model->hasChanges(first));

    model->commit();
    EXPECT_EQ(model->sizeMagnifier().value(), 1.0);
    EXPECT_EQ(first.committedBlock.size, 25.5);
    EXPECT_EQ(first.block.size, 25.5) << "resetting the magnifiers does not rescale";
    EXPECT_FALSE(model->hasChanges(first));
    EXPECT_EQ(heard.size(), 2u) << "commit posts nothing";

    EXPECT_EQ(TextLayoutModel::scaled(-0.001, 1, 100), 0.0);
    EXPECT_FALSE(std::signbit(TextLayoutModel::scaled(-0.001, 1, 100)));
}

TEST_F(ModelFixture, SaveWritesCommittedStateOnly)
{
    model->blocks[1]->block.content = "live";
    model->save();
    ASSERT_EQ(saver.saved.size(), 1u);
    EXPECT_EQ(saver.saved[0].blocks[1].content, "b");
}

TEST_F(ModelFixture, InsertAndAnchors)
{
    auto extra = std::make_shared<TextLayoutModel::Block>(TextBlock::make({.content = "c"}), model->font(),
                                                          model->config());
    model->insert({extra}, model->blocks[0]);
    ASSERT_EQ(model->blocks.size(), 3u);
    EXPECT_EQ(model->blocks[1], extra);
    EXPECT_EQ(saver.saved.back().blocks[1].content, "c");

    auto stranger = std::make_shared<TextLayoutModel::Block>(TextBlock{}, model->font(), model->config());
    EXPECT_THROW(model->insert({stranger}, stranger), Error<TextLayoutModel::ModelError>);
    EXPECT_EQ(model->blocks.size(), 3u);

    model->insert({stranger}, nullptr);
    EXPECT_EQ(model->blocks.back(), stranger);
    EXPECT_EQ(heard, (std::vector{TextLayoutModel::Change::structure, TextLayoutModel::Change::structure}));
}

TEST_F(ModelFixture, AFailedSaveStillPostsTheChange)
{
    saver.fail = true;
    auto extra = std::make_shared<TextLayoutModel::Block>(TextBlock{}, model->font(), model->config());
    EXPECT_THROW(model->insert({extra}, nullptr), Error<RecordingSaver::Failure>);
    EXPECT_EQ(model->blocks.size(), 3u);
    EXPECT_EQ(heard, std::vector{TextLayoutModel::Change::structure});
    EXPECT_EQ(model->layout().blocks.size(), 3u) << "the layout keeps the committed blocks";

    model->blocks[0]->block.tracking = 3;
    EXPECT_THROW(model->finishEdit(TextLayoutModel::Change::properties), Error<RecordingSaver::Failure>);
    EXPECT_EQ(heard.back(), TextLayoutModel::Change::properties);
    EXPECT_EQ(model->blocks[0]->committedBlock.tracking, 3);
}

TEST_F(ModelFixture, SetLayoutAndDuplicate)
{
    model->sizeMagnifier().setRawValue(1.5);
    auto loose = model->duplicate(std::nullopt, false);
    EXPECT_EQ(loose->sizeMagnifier().value(), 1.5);
    EXPECT_EQ(loose->blocks[0]->block.size, 25.5);
    EXPECT_EQ(loose->blocks[0]->committedBlock.size, 17);
    EXPECT_NE(loose->blocks[0], model->blocks[0]);
    EXPECT_TRUE(loose->shouldAutoSave());

    auto committed = model->duplicate(false, true);
    EXPECT_EQ(committed->sizeMagnifier().value(), 1.0);
    EXPECT_EQ(committed->blocks[0]->committedBlock.size, 25.5);
    EXPECT_FALSE(committed->shouldAutoSave());
    EXPECT_EQ(model->blocks[0]->committedBlock.size, 17) << "the source is untouched";

    heard.clear();
    model->setLayout(TextLayout::quote());
    EXPECT_EQ(model->sizeMagnifier().value(), 1.0);
    EXPECT_EQ(model->blocks[1]->block.size, 26);
    EXPECT_EQ(heard, std::vector{TextLayoutModel::Change::layout});
}
