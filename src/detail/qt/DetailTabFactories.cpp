#include "detail/qt/DetailTabFactories.h"

namespace glyphora {

DetailTabFactories programDetailTabs()
{
    DetailTabFactories factories;
    // Each tab's slot takes the tab's maker once the tab exists; until then
    // the pane shows an empty page for it:
    //   factories[Detail::familyPreview], factories[Detail::familyList],
    //   factories[Detail::characters], factories[Detail::text],
    //   factories[Detail::features], factories[Detail::variations],
    //   factories[Detail::info], and factories.headerSizing.
    return factories;
}

} // namespace glyphora
