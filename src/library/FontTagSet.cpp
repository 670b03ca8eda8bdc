#include "library/FontTagSet.h"

#include "library/MainStorage.h"
#include "storage/repos/TagAttachRepo.h"

namespace glyphora {

FontTagSet::FontTagSet(const std::shared_ptr<MainStorage>& storage, Tag tag) : storage_(storage), tag_(std::move(tag))
{
}

void FontTagSet::change(const std::vector<ManagedFont>& fonts, bool attach)
{
    auto storage = storage_.lock();
    if (!storage || fonts.empty())
        return;
    // A tag without a stored record (a folder, a style) cannot be given.
    const auto stored = storage->tagStorage()->storedTag(tag_);
    if (!stored)
        return;
    TagAttachRepo repo(storage->store()->db());
    if (attach)
        repo.attach(*stored, fonts);
    else
        repo.detach(*stored, fonts);
}

void FontTagSet::add(const std::vector<ManagedFont>& fonts) { change(fonts, true); }

void FontTagSet::remove(const std::vector<ManagedFont>& fonts) { change(fonts, false); }

void FontTagSet::clear()
{
    auto storage = storage_.lock();
    if (!storage)
        return;
    auto carrying = storage->makeContainer(tag_);
    std::vector<ManagedFont> fonts;
    const auto all = carrying->managedFonts();
    fonts.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        fonts.push_back(all[i]);
    change(fonts, false);
}

bool FontTagSet::contains(const ManagedFont& font) const
{
    auto storage = storage_.lock();
    return storage && storage->tagStorage()->font(font, tag_);
}

std::vector<ManagedFont> FontTagSet::fonts(const Container& container) const { return container.count(tag_); }

} // namespace glyphora
