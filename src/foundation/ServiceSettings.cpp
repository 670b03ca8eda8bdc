#include "foundation/ServiceSettings.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

namespace glyphora {

namespace {

std::vector<const Preferences::Key<std::string>*> settingsOf(OutsideService service)
{
    switch (service) {
    case OutsideService::remoteCatalogue:
        return {&Preferences::remoteCatalogueURL()};
    case OutsideService::feedback:
        return {&Preferences::feedbackServiceURL(), &Preferences::feedbackToken()};
    case OutsideService::updates:
        return {&Preferences::updateServerURL()};
    }
    return {};
}

std::string serviceName(OutsideService service)
{
    switch (service) {
    case OutsideService::remoteCatalogue:
        return tr("service.catalogue", "the online font catalogue", "Named in 'This copy of Glyphora is not set up to reach %@'");
    case OutsideService::feedback:
        return tr("service.feedback", "the feedback service", "Named in 'This copy of Glyphora is not set up to reach %@'");
    case OutsideService::updates:
        return tr("service.updates", "the update server", "Named in 'This copy of Glyphora is not set up to reach %@'");
    }
    return {};
}

} // namespace

std::vector<std::string> missingServiceSettings(OutsideService service)
{
    std::vector<std::string> missing;
    for (const auto* key : settingsOf(service))
        if (Preferences::shared().string(*key).empty())
            missing.push_back(key->name);
    return missing;
}

std::string missingServiceMessage(OutsideService service, const std::vector<std::string>& missing)
{
    if (missing.empty())
        return {};
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            names += i + 1 == missing.size() ? " and " : ", ";
        names += "\u201C" + missing[i] + "\u201D";
    }
    const std::string file = abbreviatingHome(UserDefaults::standardFile().string());
    return formatLocalized(
        tr("service.missing.message",
           "This copy of Glyphora is not set up to reach %@. Set %@ in %@, then try again.",
           "Explains a service this build was not given; gets the service, the setting names and the settings file"),
        {serviceName(service), names, file});
}

} // namespace glyphora
