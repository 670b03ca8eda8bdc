#pragma once
// The outside services that a build may or may not be given: the font
// catalogue, the feedback service and the update server. Their addresses and
// keys are settings, empty unless the person who built or installed Glyphora
// set them; a failure that comes from an empty one is reported as such, with
// the setting's name and the file that holds it, never as a network fault.

#include <string>
#include <vector>

namespace glyphora {

enum class OutsideService { remoteCatalogue, feedback, updates };

// The names of the service's settings that are empty now, in the order the
// service needs them; empty when the service is fully set up.
std::vector<std::string> missingServiceSettings(OutsideService service);

// What the user reads when the service cannot be reached because `missing`
// settings are empty: which service, which settings, and the settings file
// (with "~" for the home folder). Empty when nothing is missing.
std::string missingServiceMessage(OutsideService service, const std::vector<std::string>& missing);

} // namespace glyphora
