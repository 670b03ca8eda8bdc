// The removal's progress on screen: the real alerter puts up its sheet for a
// removal long enough to show one, and takes it down when the removal ends.

#include "AppQtTestSupport.h"
#include "activation/RemoveAction.h"
#include "qt/SaveShot.h"
#include "ui/alerts/qt/Alerter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {
namespace {

// Forgets nothing until the test opens the gate, so that the sheet can be
// seen while the removal runs.
class GatedRemover final : public BookmarkRemoving {
public:
    void remove(const std::vector<std::string>&, const Completion& completion) override
    {
        gate.wait();
        completion(success());
    }
    RemoveResult trash(const std::vector<ManagedBookmark>&, FileRelationManager&, ProgressUpdatable*) override
    {
        return {};
    }
    RemoveResult deletePermanently(const std::vector<ManagedBookmark>&, FileRelationManager&,
                                   ProgressUpdatable*) override
    {
        return {};
    }

    std::promise<void> opener;
    std::shared_future<void> gate = opener.get_future().share();
};

QDialog* visibleRemovalSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            if (dialog->objectName() == QStringLiteral("progressSheet"))
                return dialog;
    return nullptr;
}

TEST(RemovalProgressSheet, ShowsWhileFontsAreForgottenAndClosesWhenTheyAreGone)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto alerter = std::make_shared<Alerter>([&] { return &window; });
    auto remover = std::make_shared<GatedRemover>();
    auto action = std::make_shared<RemoveAction>(nullptr, alerter, remover, nullptr);

    std::vector<std::string> ids;
    for (int i = 0; i < RemoveAction::progressShownFrom; ++i)
        ids.push_back("bookmark" + std::to_string(i));
    bool completed = false;
    action->remove(ids, [&](const Result<Void>&) { completed = true; });

    QDialog* sheet = visibleRemovalSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::qWait(400); // the panel's fade-in, for the picture
    saveShot(*sheet, "removal-progress-sheet");
    EXPECT_FALSE(completed);

    remover->opener.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return completed && visibleRemovalSheet() == nullptr; }));
}

} // namespace
} // namespace glyphora::testing
