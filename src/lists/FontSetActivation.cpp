#include "lists/FontSetActivation.h"

namespace glyphora {

FontSetActivation::ProtectedTest FontSetActivation::remembering(std::unordered_map<std::string, bool>& answers,
                                                                ProtectedTest test)
{
    return [&answers, test = std::move(test)](const std::filesystem::path& file) {
        auto known = answers.find(file.string());
        if (known == answers.end())
            known = answers.emplace(file.string(), test(file)).first;
        return known->second;
    };
}

FontSetActivation::FontSetActivation(TagTest isTagged, FileOf fileOf, ProtectedTest isProtected)
    : isTagged_(std::move(isTagged)), fileOf_(std::move(fileOf)), isProtected_(std::move(isProtected))
{
}

CellConfig::Activation FontSetActivation::activation(const std::vector<ManagedFont>& fonts) const
{
    // Only the active tag counts a font as on; the session tag only marks
    // the badge as the session's. An empty set has nothing on: no badge
    // would say that the set is there but off.
    if (fonts.empty())
        return CellConfig::Activation::inactive();
    std::size_t active = 0;
    bool session = false;
    for (const ManagedFont& font : fonts) {
        if (isTagged_(font, Tag::active()))
            ++active;
        session = session || isTagged_(font, Tag::tempActive());
    }
    if (active > 0 && fileOf_ && isProtected_)
        for (const ManagedFont& font : fonts)
            if (auto file = fileOf_(font); file && isProtected_(*file))
                return CellConfig::Activation::isProtected();
    return CellConfig::Activation::forFonts(fonts.size(), active, session);
}

} // namespace glyphora
