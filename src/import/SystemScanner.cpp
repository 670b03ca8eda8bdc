#include "import/SystemScanner.h"

#include "activation/Registering.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

std::vector<std::filesystem::path> SystemScanner::scan()
{
    auto& logger = Support::logger();
    logger.debug({"Scanning system..."});
    std::vector<std::filesystem::path> urls;
    try {
        urls = registrar_->getAvailableURLs(true);
    } catch (const std::exception&) {
        // The registrar has logged why it could not list.
        urls.clear();
    }
    logger.debug({"Scanning system done!"});
    return urls;
}

} // namespace glyphora
