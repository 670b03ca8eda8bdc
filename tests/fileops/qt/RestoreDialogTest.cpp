#include "backups/qt/RestoreDialog.h"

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
using Option = BackupImporter::RestoreOption;

namespace {

TagBackup restoreDialogBackup(std::int64_t version)
{
    TagBackup backup;
    backup.version = version;
    backup.tags = {{Tag::custom("serif"), {"A"}}, {Tag::custom("Display"), {}}, {Tag::quickCollection(), {"A"}}};
    backup.families = std::vector<FamilyDescriptor>{{"Mine", {}}};
    backup.fontData = std::vector<FontDataDescriptor>{{{"A", 1}, "A long note about this font\nand more"}};
    return backup;
}

QPushButton* restoreButton(RestoreDialog& dialog, QDialogButtonBox::ButtonRole role)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    for (auto* button : box->buttons())
        if (box->buttonRole(button) == role)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

TEST(RestoreDialogView, RowsListsAndAnswers)
{
    RestoreDialog dialog(restoreDialogBackup(5));
    dialog.show();
    glyphora::testing::saveShot(dialog, QStringLiteral("restore-dialog"));

    struct Row {
        Option option;
        bool checked;
        std::optional<QStringList> list;
    };
    const std::vector<Row> rows{
        {Option::restoreTags, true, QStringList{"#Display", "#serif"}},
        {Option::removeExistingTags, false, std::nullopt},
        {Option::restoreFamilies, true, QStringList{"Mine"}},
        {Option::restoreNotes, true, QStringList{QString::fromUtf8("A long note about th\u2026")}},
        {Option::restoreActivations, false, QStringList{}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.option));
        ListCheckbox* box = dialog.row(row.option);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->checkbox()->isChecked(), row.checked);
        EXPECT_EQ(box->list(), row.list);
        EXPECT_EQ(box->countButton()->isVisible(), row.list.has_value());
    }
    EXPECT_EQ(dialog.row(Option::removeExistingTags)->checkbox()->text(), QStringLiteral("Remove && replace current tags"));
    // The removal reads as a sub-option of the tags.
    EXPECT_GT(dialog.row(Option::removeExistingTags)->mapTo(&dialog, QPoint()).x(),
              dialog.row(Option::restoreTags)->mapTo(&dialog, QPoint()).x());

    dialog.row(Option::restoreNotes)->checkbox()->setChecked(false);
    dialog.row(Option::removeExistingTags)->checkbox()->setChecked(true);
    EXPECT_EQ(dialog.checkedOptions(),
              (BackupImporter::RestoreOptions{Option::restoreTags, Option::removeExistingTags, Option::restoreFamilies}));
}

TEST(RestoreDialogView, ConfirmationAnswersOnceWithTheCheckedPartsOrNothing)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        RestoreConfirmation confirmation([] { return nullptr; });
        std::vector<BackupImporter::RestoreOptions> answers;
        confirmation.confirmRestore(restoreDialogBackup(7), [&](BackupImporter::RestoreOptions options) {
            answers.push_back(options);
        });
        RestoreDialog* dialog = nullptr;
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* candidate = dynamic_cast<RestoreDialog*>(widget); candidate && candidate->isVisible())
                dialog = candidate;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("restoreMessage"))->text().contains("newer version"));
        if (accept)
            glyphora::testing::saveShot(*dialog, QStringLiteral("restore-dialog-newer"));
        restoreButton(*dialog, accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole)->click();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], accept ? (BackupImporter::RestoreOptions{Option::restoreTags, Option::restoreFamilies,
                                                                       Option::restoreNotes})
                                     : BackupImporter::RestoreOptions{});
    }
}

} // namespace
