#include "platform/facilities/fonts/SystemFontCollections.h"

namespace glyphora {

namespace {

class DesktopFontCollections final : public SystemFontCollections {
public:
    std::vector<std::string> collectionNames() const override { return {}; }
    std::optional<std::vector<std::string>> fontNames(std::string_view) const override { return std::nullopt; }
};

} // namespace

std::shared_ptr<const SystemFontCollections> SystemFontCollections::desktop()
{
    static const auto collections = std::make_shared<const DesktopFontCollections>();
    return collections;
}

} // namespace glyphora
