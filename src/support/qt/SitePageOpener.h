#pragma once
// Opens one of the maker's pages (Help › Glyphora Help, Glyphora Website)
// in the desktop's default browser. When no content server is configured,
// or the desktop cannot open the address, an alert says so: the item never
// does nothing. Main thread.

#include "support/SiteLinks.h"

#include <memory>

namespace glyphora {

class Alerting;

// The server comes from the preferences (contentServerURL).
void openSitePage(SiteLinks::Page page, const std::shared_ptr<Alerting>& alerts);

} // namespace glyphora
