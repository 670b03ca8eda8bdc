#include "backups/qt/ExtractionDialog.h"

#include "qt/SaveShot.h"
#include "backups/qt/ListCheckbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::exchange;

namespace {

ExtractedTags group(const std::string& name, const std::vector<std::string>& ids,
                    std::optional<std::string> prefix = std::nullopt)
{
    ExtractedTags tags{name, std::move(prefix), {}};
    for (const auto& id : ids)
        tags.descriptors.push_back({Tag::custom(id), {id + "-Regular"}});
    return tags;
}

std::vector<std::string> firstTagIds(const std::vector<TagBackup>& backups)
{
    std::vector<std::string> ids;
    for (const auto& backup : backups)
        ids.push_back(backup.tags.front().tag.id());
    return ids;
}

QPushButton* button(QDialog& dialog, QDialogButtonBox::ButtonRole role)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    for (auto* candidate : box->buttons())
        if (box->buttonRole(candidate) == role)
            return qobject_cast<QPushButton*>(candidate);
    return nullptr;
}

} // namespace

TEST(ExtractionDialogView, SeveralGroupsOneCheckboxEachFirstChecked)
{
    ExtractionDialog dialog({group("User Sets", {"Clients/Acme", "Print", "Web"}),
                             group("Keywords", {"Serif", "10", "9"}, "suitcase-keyword"),
                             group("Styles & Weights", {"Bold"}, "suitcase-style")});
    dialog.show();
    glyphora::testing::saveShot(dialog, QStringLiteral("extraction-dialog-groups"));

    ASSERT_EQ(dialog.rows().size(), 3u);
    EXPECT_EQ(dialog.tagList(), nullptr);
    EXPECT_TRUE(dialog.rows()[0]->checkbox()->isChecked());
    EXPECT_FALSE(dialog.rows()[1]->checkbox()->isChecked());
    EXPECT_FALSE(dialog.rows()[2]->checkbox()->isChecked());
    EXPECT_EQ(dialog.rows()[2]->checkbox()->text(), QStringLiteral("Styles && Weights"));
    // The lists name the tags as they will be imported, prefix included.
    EXPECT_EQ(dialog.rows()[1]->list(),
              (QStringList{"#suitcase-keyword/9", "#suitcase-keyword/10", "#suitcase-keyword/Serif"}));
    EXPECT_EQ(button(dialog, QDialogButtonBox::AcceptRole)->text(), QStringLiteral("Import"));
    EXPECT_EQ(button(dialog, QDialogButtonBox::RejectRole)->text(), QStringLiteral("Cancel"));

    EXPECT_EQ(firstTagIds(dialog.checkedBackups()), (std::vector<std::string>{"Clients/Acme"}));
    dialog.rows()[0]->checkbox()->setChecked(false);
    dialog.rows()[2]->checkbox()->setChecked(true);
    EXPECT_EQ(firstTagIds(dialog.checkedBackups()), (std::vector<std::string>{"suitcase-style/Bold"}));
    dialog.rows()[2]->checkbox()->setChecked(false);
    EXPECT_TRUE(dialog.checkedBackups().empty());
}

TEST(ExtractionDialogView, OneGroupShowsItsTagsAndImportsThem)
{
    ExtractionDialog dialog({group("Sets", {"Web", "Print", "Clients/Acme"})});
    dialog.show();
    glyphora::testing::saveShot(dialog, QStringLiteral("extraction-dialog-one-group"));
    EXPECT_TRUE(dialog.rows().empty());
    ASSERT_NE(dialog.tagList(), nullptr);
    EXPECT_TRUE(dialog.tagList()->isVisible());
    EXPECT_EQ(firstTagIds(dialog.checkedBackups()), (std::vector<std::string>{"Web"}));
}

TEST(ExtractionDialogView, ConfirmationAnswersOnlyOnImport)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        ExtractionConfirmation confirmation([] { return nullptr; });
        std::vector<std::vector<TagBackup>> answers;
        confirmation.confirmExtraction({group("A", {"a"}), group("B", {"b"})},
                                       [&](std::vector<TagBackup> backups) { answers.push_back(std::move(backups)); });
        ExtractionDialog* dialog = nullptr;
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* candidate = dynamic_cast<ExtractionDialog*>(widget); candidate && candidate->isVisible())
                dialog = candidate;
        ASSERT_NE(dialog, nullptr);
        button(*dialog, accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole)->click();
        if (accept) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(firstTagIds(answers[0]), (std::vector<std::string>{"a"}));
        } else {
            EXPECT_TRUE(answers.empty());
        }
    }
}
