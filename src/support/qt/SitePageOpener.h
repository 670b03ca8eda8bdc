#pragma once
// Opens one of the content server's pages (its help articles, its website)
// in the desktop's default browser. Without a server the program shows its
// own help (HelpCenter) and offers no website; should this be asked all the
// same, or the desktop cannot open the address, an alert says so: the item
// never does nothing. Main thread.

#include "support/SiteLinks.h"

#include <memory>

namespace glyphora {

class Alerting;

// The server comes from the preferences (contentServerURL).
void openSitePage(SiteLinks::Page page, const std::shared_ptr<Alerting>& alerts);

} // namespace glyphora
