// The text layouts' "show in file manager": the file itself is shown
// selected, by its absolute path, in one request; when nothing can show it
// the owner is told, so "Manage Layouts..." never does nothing.

#include "platform/facilities/desktop/ItemRevealing.h"
#include "preview/qt/TextLayoutQtMenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace glyphora {
namespace {

class LayoutRevealRecorder final : public ItemRevealing {
public:
    bool showItems(const std::vector<std::filesystem::path>& items) override
    {
        requests.push_back(items);
        return answer;
    }
    std::vector<std::vector<std::filesystem::path>> requests;
    bool answer = true;
};

TEST(TextLayoutRevealTest, ShowsTheFileItselfByItsAbsolutePath)
{
    LayoutRevealRecorder recorder;
    const std::filesystem::path relative = std::filesystem::path("layouts") / "Poster.txt";
    revealInFileManager(relative, &recorder);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests.front(),
              std::vector<std::filesystem::path>{std::filesystem::current_path() / relative});
}

TEST(TextLayoutRevealTest, WhenNothingCanShowItTheOwnerIsTold)
{
    for (const bool answers : {true, false}) {
        LayoutRevealRecorder recorder;
        recorder.answer = answers;
        std::vector<std::filesystem::path> told;
        revealInFileManager("/srv/layouts", &recorder, [&](const std::filesystem::path& path) { told.push_back(path); });
        EXPECT_EQ(recorder.requests.size(), 1u);
        EXPECT_EQ(told, answers ? std::vector<std::filesystem::path>{}
                                : std::vector<std::filesystem::path>{"/srv/layouts"});
    }
}

} // namespace
} // namespace glyphora
