// The characters panel's work on big faces, timed over the real code: the
// characters of a face (extraction with the ink test, grouping, glyph names:
// what the panel's model runs when a font opens), and a search over the
// "all" group of a CJK face. Beside them, on the same face in the same run,
// fontconfig's query of the face, which also reads its character map and
// checks its glyphs; beside each search, in the same run over the same
// items, a plain scan of their character names, looked up beforehand (the
// least any search by name does). Each figure is the median of the runs.
//
//     bench_characters [runs] [face file[:index]]...
// Default: NotoSansCJK-Regular.ttc and NotoColorEmoji.ttf under /usr/share/fonts.

#include "detail/CharactersModel.h"
#include "parsing/DataReader.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphora;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The reference of a search: the same items' character names, looked up
// once beforehand, scanned plainly for the text in upper case, the matching
// items collected in their order. The real search also looks in range
// names, code points and glyph names.
std::vector<std::string> preparedNames(const std::vector<CharacterItem>& items)
{
    const auto& names = DataReader::sharedCharNames().names;
    std::vector<std::string> prepared;
    prepared.reserve(items.size());
    for (const auto& item : items) {
        const auto found = names.find(item.scalar);
        prepared.push_back(found == names.end() ? std::string() : found->second);
    }
    return prepared;
}

std::size_t plainSearch(const std::string& text, const std::vector<CharacterItem>& items,
                        const std::vector<std::string>& names)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<CharacterItem> found;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (names[i].find(upper) != std::string::npos)
            found.push_back(items[i]);
    return found.size();
}

template <typename F>
double timed(F&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<CharactersModel::FontSource> faces;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        const auto colon = arg.rfind(':');
        int index = 0;
        if (colon != std::string::npos && colon + 1 < arg.size() && std::isdigit(arg[colon + 1])) {
            index = std::atoi(arg.c_str() + colon + 1);
            arg.resize(colon);
        }
        faces.push_back({arg, index});
    }
    if (faces.empty())
        faces = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
                 {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 0}};

    for (const auto& face : faces) {
        if (!std::filesystem::exists(face.file)) {
            std::printf("%s: not installed (scripts/bootstrap bench)\n", face.file.c_str());
            continue;
        }
        std::vector<double> ours, theirs, searches;
        CharactersModel::Loaded loaded;
        for (int run = 0; run < runs; ++run) {
            ours.push_back(timed([&] { loaded = CharactersModel::loadFont(face, CharGrouper::Order::alphabetic); }));
            theirs.push_back(timed([&] {
                int count = 0;
                FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.file.c_str()),
                                                     static_cast<unsigned>(face.faceIndex), nullptr, &count);
                if (pattern)
                    FcPatternDestroy(pattern);
            }));
        }
        const auto& all = loaded.groups[CharGrouper::Group::all()];
        std::printf("%s #%d: %zu characters, %zu groups\n", face.file.filename().c_str(), face.faceIndex, all.size(),
                    loaded.groups.size());
        std::printf("  characters of the face   %8.1f ms (median of %d)\n", median(ours), runs);
        std::printf("  fontconfig face query    %8.1f ms (ours %.1fx)\n", median(theirs),
                    median(ours) / std::max(median(theirs), 1e-6));
        const std::vector<std::string> names = preparedNames(all);
        for (const char* query : {"a", "4E00", "U+4E00", "ideograph", "alt", "cjk compatibility"}) {
            searches.clear();
            std::vector<double> plain;
            std::size_t found = 0, plainFound = 0;
            for (int run = 0; run < runs; ++run) {
                searches.push_back(timed([&] {
                    found = CharGrouper::search(query, all, *loaded.searchNames).value_or(std::vector<CharacterItem>{}).size();
                }));
                plain.push_back(timed([&] { plainFound = plainSearch(query, all, names); }));
            }
            std::printf("  search \"%s\"%*s %8.1f ms (%zu found); plain scan %.2f ms (%zu found), %.1fx\n", query,
                        int(22 - std::string(query).size()), "", median(searches), found, median(plain), plainFound,
                        median(searches) / std::max(median(plain), 1e-6));
        }
    }
    return 0;
}
