// The text layouts' "show in file manager": the file itself is shown
// selected, by its absolute path, in one request.

#include "platform/desktop/ItemRevealing.h"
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
        return true;
    }
    std::vector<std::vector<std::filesystem::path>> requests;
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

} // namespace
} // namespace glyphora
