#include "import/FontBookSource.h"

#include "activation/Registrar.h"
#include "foundation/Preferences.h"
#include "import/ImportTag.h"
#include "import/SystemScanner.h"

namespace glyphora {

FontBookSource::FontBookSource(Importer::ImportType type, std::shared_ptr<Registering> registrar,
                               std::function<bool()> importSystemFonts)
    : type_(type), registrar_(std::move(registrar)), importSystemFonts_(std::move(importSystemFonts))
{
    if (!importSystemFonts_)
        importSystemFonts_ = [] { return Preferences::shared().boolValue(Preferences::importSystemFonts()); };
}

void FontBookSource::load(const Body& body)
{
    std::vector<PreCandidate> candidates;
    if (importSystemFonts_()) {
        if (!registrar_)
            registrar_ = std::make_shared<Registrar>();
        for (auto& url : SystemScanner(registrar_).scan())
            candidates.push_back({std::move(url), {ImportTag::fontBook()}, false});
    }
    body(std::move(candidates));
}

} // namespace glyphora
