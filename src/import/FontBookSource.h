#pragma once
// The fonts the system makes available (fontconfig's list, disabled fonts
// included), each file tagged as the system's, while the preference
// "importSystemFonts" is on; an empty list while it is off.

#include "import/Source.h"

#include <functional>
#include <memory>

namespace glyphora {

class Registering;

class FontBookSource final : public Source {
public:
    // Without a registrar, the program's own over fontconfig; without a
    // switch, the preference is read at each load.
    explicit FontBookSource(Importer::ImportType type = Importer::ImportType::implicit,
                            std::shared_ptr<Registering> registrar = nullptr,
                            std::function<bool()> importSystemFonts = nullptr);

    Importer::ImportType importType() const override { return type_; }
    void load(const Body& body) override;

private:
    Importer::ImportType type_;
    std::shared_ptr<Registering> registrar_;
    std::function<bool()> importSystemFonts_;
};

} // namespace glyphora
