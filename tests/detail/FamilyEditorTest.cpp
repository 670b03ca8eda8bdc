#include "detail/FamilyEditor.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct RecordedEditorWindow final : FamilyEditorWindow {
    int number = 0;
    std::vector<std::string>& log;
    RecordedEditorWindow(int made, std::vector<std::string>& record) : number(made), log(record) {}
    void show() override { log.push_back(std::to_string(number) + " show"); }
    void edit(const std::vector<std::string>& ids) override
    {
        std::string line = std::to_string(number) + " edit";
        for (const auto& id : ids)
            line += " " + id;
        log.push_back(line);
    }
    void applyTheme() override { log.push_back(std::to_string(number) + " theme"); }
};

TEST(FamilyEditor, KeepsOneWindowUntilItClosesAndThemesOnlyAnOpenWindow)
{
    std::vector<std::string> log;
    int made = 0;
    FamilyEditor editor([&](FamilyEditor&) { return std::make_shared<RecordedEditorWindow>(++made, log); });

    editor.applyTheme();
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(log.empty());

    editor.show({"a", "b"});
    editor.show({"c"});
    editor.applyTheme();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"1 show", "1 edit a b", "1 show", "1 edit c", "1 theme"}));

    editor.windowDidClose();
    EXPECT_FALSE(editor.hasWindow());
    log.clear();
    editor.applyTheme();
    EXPECT_TRUE(log.empty());
    editor.show({});
    EXPECT_EQ(made, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"2 show", "2 edit"}));
}

} // namespace
} // namespace glyphora
