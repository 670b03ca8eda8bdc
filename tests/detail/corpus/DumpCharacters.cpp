// Prints the characters panel's list for each face named on standard input
// ("path<TAB>face index" per line) as one JSON object per line: the
// characters' code points and the unmapped glyphs, or the error.

#include "detail/CharExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto tab = line.rfind('\t');
        if (tab == std::string::npos)
            continue;
        const std::string path = line.substr(0, tab);
        const int face = std::stoi(line.substr(tab + 1));
        nlohmann::json entry = {{"file", path}, {"face", face}};
        try {
            auto font = std::make_shared<const glyphora::FontFace>(path, face);
            nlohmann::json characters = nlohmann::json::array();
            nlohmann::json unmapped = nlohmann::json::array();
            for (const auto& item : glyphora::CharExtractor(font).characters()) {
                if (item.isMapped())
                    characters.push_back(item.scalar);
                else
                    unmapped.push_back(item.glyph);
            }
            entry["characters"] = std::move(characters);
            entry["unmapped"] = std::move(unmapped);
        } catch (const std::exception& error) {
            entry["error"] = error.what();
        }
        std::cout << entry.dump() << '\n';
    }
    return 0;
}
