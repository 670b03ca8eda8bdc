#include "app/DelegateFontActions.h"

#include "activation/Activator.h"
#include "fileops/FontDelegate.h"

namespace glyphora {

void DelegateFontActions::setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily)
{
    const std::shared_ptr<FontDelegate> delegate = delegate_.lock();
    if (!delegate || fonts.empty())
        return;
    // Removing the activation tag deactivates, as the menu's Deactivate does.
    const Tag tag = !on ? Tag::inverse(Tag::active()) : temporarily ? Tag::tempActive() : Tag::active();
    std::vector<std::string> ids;
    ids.reserve(fonts.size());
    for (const ManagedFont& font : fonts)
        ids.push_back(font.id);
    delegate->apply(tag, ids);
}

bool DelegateFontActions::isProtected(const std::filesystem::path& file) const
{
    const std::shared_ptr<FontDelegate> delegate = delegate_.lock();
    if (!delegate || !delegate->activator() || !delegate->activator()->registrar())
        return false;
    try {
        return delegate->activator()->registrar()->isProtected(file);
    } catch (const std::exception&) {
        // The font folders could not be listed (the registrar logged it):
        // the badge shows the plain state, and a change is refused later.
        return false;
    }
}

} // namespace glyphora
