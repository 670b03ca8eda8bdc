#pragma once
// The scope in which the program registers a font: for good (until it is
// deactivated) or for the login session.

#include "platform/facilities/fontreg/FontRegistry.h"

namespace glyphora {

enum class RegistrationScope { persistent, session };

// The system scope a registration in the given scope ends in.
inline FontRegistry::Scope systemScope(RegistrationScope scope)
{
    return scope == RegistrationScope::persistent ? FontRegistry::Scope::persistent : FontRegistry::Scope::session;
}

} // namespace glyphora
