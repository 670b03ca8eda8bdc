// Reads the languages of every face under the given folders (default
// /usr/share/fonts) on one thread, twice: as the importer reads them, one
// language cache per file, and through fontconfig's full query of each face.
// Prints both times and every face whose two answers differ; the exit status
// is 1 when any does.
//
//     bench_face_languages [folder or file]...

#include "platform/facilities/fonts/FaceLanguageCache.h"
#include "platform/facilities/fonts/FontFace.h"

#include "FontconfigQuery.h"

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using Languages = std::optional<std::vector<std::string>>;

std::string text(const Languages& languages)
{
    if (!languages)
        return "(none)";
    std::string joined;
    for (const auto& code : *languages)
        joined += (joined.empty() ? "" : "|") + code;
    return joined;
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i)
        roots.emplace_back(argv[i]);
    if (roots.empty())
        roots.emplace_back("/usr/share/fonts");

    std::vector<fs::path> files;
    for (const auto& root : roots) {
        if (fs::is_regular_file(root)) {
            files.push_back(root);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }

    struct Face {
        std::shared_ptr<const FontFace> font;
        Languages ours;
    };
    std::vector<Face> faces;
    Clock::duration ours{};
    for (const auto& file : files) {
        std::vector<std::shared_ptr<const FontFace>> fileFaces;
        try {
            fileFaces.push_back(std::make_shared<const FontFace>(file, 0));
            for (int index = 1; index < fileFaces.front()->fileFaceCount(); ++index)
                fileFaces.push_back(std::make_shared<const FontFace>(file, index));
        } catch (const std::exception&) {
            continue;
        }
        const auto start = Clock::now();
        FaceLanguageCache cache;
        for (auto& face : fileFaces)
            faces.push_back({face, face->languages(&cache)});
        ours += Clock::now() - start;
    }

    std::size_t differing = 0;
    Clock::duration theirs{};
    for (const auto& face : faces) {
        const auto start = Clock::now();
        const Languages expected = reference::queriedLanguages(face.font->path(), face.font->faceIndex());
        theirs += Clock::now() - start;
        if (expected != face.ours) {
            ++differing;
            std::printf("DIFFERS %s #%d\n  query: %s\n  ours:  %s\n", face.font->path().c_str(),
                        face.font->faceIndex(), text(expected).c_str(), text(face.ours).c_str());
        }
    }
    std::printf("faces              %zu in %zu files\n", faces.size(), files.size());
    std::printf("languages          %.3f s\n", seconds(ours));
    std::printf("fontconfig query   %.3f s (opening the file included)\n", seconds(theirs));
    std::printf("faces that differ  %zu\n", differing);
    return differing == 0 ? 0 : 1;
}
