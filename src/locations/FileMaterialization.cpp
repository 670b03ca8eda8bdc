#include "locations/FileMaterialization.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"

namespace glyphora {

const FileMaterialization& FileMaterialization::shared()
{
    static const FileMaterialization policy{
        Preferences::shared().boolValue(Preferences::allowMaterializingDataless())};
    return policy;
}

bool FileMaterialization::mayRead(const std::filesystem::path& url) const
{
    if (allowMaterializingDataless)
        return true;
    try {
        return !(datalessProbe ? datalessProbe(url) : glyphora::isDataless(url));
    } catch (const std::exception& error) {
        Support::logger().debug({"Could not determine dataless", url, error.what()});
        return true;
    }
}

} // namespace glyphora
