#pragma once
// What a pairing window reads from the library: stored fonts by id with
// their families, and the display item that draws a font. The library's own
// source reads the main storage; tests give a small one of their own.
// Main thread only.

#include "storage/ManagedFont.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontItem;
class MainStorage;

struct PairingFont {
    ManagedFont font;
    // The family's name (none: the font has no family) and its display name.
    std::optional<std::string> familyName;
    std::string familyDisplayName;
};

class PairingFontSource {
public:
    virtual ~PairingFontSource() = default;
    // The stored fonts in the order of the ids; ids without a font are skipped.
    virtual std::vector<PairingFont> fonts(const std::vector<std::string>& ids) = 0;
    // What draws the font: the stored font's item, else the fallback item
    // that draws no characters.
    virtual std::shared_ptr<const FontItem> displayItem(const std::string& id) = 0;
};

// The library's fonts through the main storage, which outlives the source.
class StoragePairingFontSource final : public PairingFontSource {
public:
    explicit StoragePairingFontSource(std::shared_ptr<MainStorage> storage);
    std::vector<PairingFont> fonts(const std::vector<std::string>& ids) override;
    std::shared_ptr<const FontItem> displayItem(const std::string& id) override;

private:
    std::shared_ptr<MainStorage> storage_;
};

} // namespace glyphora
