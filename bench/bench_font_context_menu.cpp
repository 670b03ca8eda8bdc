// The font context menu for 10,000 selected fonts: the delegate's menu data
// and the QMenu made from it, offscreen, over a store of 10,000 faces in 500
// families, two faces per file, with a few user tags. Goal: under 100 ms.

#include "OffscreenBenchmarkMain.h"

#include "fileops/FontDelegate.h"
#include "fileops/qt/FontMenuView.h"
#include "library/Tag.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"

#include <QMenu>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace glyphora;

constexpr int fontCount = 10'000;

struct MenuLibrary {
    DatabaseConfiguration configuration;
    std::shared_ptr<Database> db;
    std::vector<ManagedFont> fonts;

    MenuLibrary()
    {
        configuration.file = bench::scratchFolder() / "menu-library.sqlite";
        db = Database::open(configuration);
        db->write([&] {
            ManagedTag active(Tag::active().id(), false, {});
            db->add(active);
            std::vector<ManagedTag> userTags;
            for (int index = 0; index < 20; ++index) {
                ManagedTag tag("Tag " + std::to_string(index), true, {});
                tag.isPinned = index < 3;
                db->add(tag);
                userTags.push_back(tag);
            }
            std::vector<ManagedFamily> families;
            for (int index = 0; index < 500; ++index) {
                ManagedFamily family;
                family.name = "Family " + std::to_string(index);
                db->add(family);
                families.push_back(family);
            }
            ManagedBookmark file;
            for (int index = 0; index < fontCount; ++index) {
                if (index % 2 == 0) {
                    file = ManagedBookmark();
                    file.id = "file-" + std::to_string(index);
                    file.path = "/usr/share/fonts/bench/Face" + std::to_string(index) + ".ttc";
                    db->add(file);
                }
                ManagedFont font;
                font.id = "font-" + std::to_string(index);
                font.name = "Face-" + std::to_string(index);
                font.displayName = "Face " + std::to_string(index);
                const ManagedFamily& family = families[std::size_t(index % 500)];
                font.familyName = family.name;
                font.family = family.key;
                font.bookmark = file.key;
                db->add(font);
                // Every fourth face active, every face in two user tags.
                std::vector<ObjectKey> tags{userTags[std::size_t(index % 20)].key, userTags[std::size_t((index + 7) % 20)].key};
                if (index % 4 == 0)
                    tags.push_back(active.key);
                db->appendToList(ManagedFont::tags, font.key, tags);
                fonts.push_back(font);
            }
        });
    }
};

MenuLibrary& library()
{
    static MenuLibrary shared;
    return shared;
}

void BM_FontContextMenu(benchmark::State& state)
{
    MenuLibrary& lib = library();
    auto delegate = std::make_shared<FontDelegate>(nullptr, nullptr, nullptr, lib.configuration);
    const FontDelegate::Origin origin{FontDelegate::Origin::Kind::targeted, lib.fonts[1].id};
    QWidget parent;
    for (auto _ : state) {
        const MenuEntries entries = delegate->menus().menu(lib.fonts, origin);
        QMenu* menu = makeFontMenu(entries, delegate, nullptr, &parent);
        benchmark::DoNotOptimize(menu->actions().size());
        delete menu;
    }
    state.SetLabel(std::to_string(lib.fonts.size()) + " fonts");
}
BENCHMARK(BM_FontContextMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return glyphora::bench::runOffscreenBenchmarks(argc, argv);
}
