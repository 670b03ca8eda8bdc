#pragma once
// The icons of the sidebar: each tag's own icon, the drop-feedback icons of
// tag rows, the disclosure triangles and the groups' images. Every name here
// ships under resources/assets (a test loads each one).

#include "library/Tag.h"
#include "ui/theme/ImageResource.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyphora::SidebarIcons {

// Whether a linked folder can be read now (TagAccessor::isReadable).
using FolderCheck = std::function<bool(const Tag&)>;

// The tag's icon. `withDefault` gives style and custom tags the hashtag;
// `checkingAvailability` shows a linked folder that cannot be read now as
// missing, asking `isReadable` (the shared tag accessor when none is given;
// without one every folder counts as missing).
std::optional<ImageResource> tagIcon(const Tag& tag, bool withDefault, bool checkingAvailability,
                                     const FolderCheck& isReadable = {});

// Drop feedback of a tag row.
const ImageResource& addSmall();
const ImageResource& removeSmall();
const ImageResource& nestSmall();
// Disclosure triangles: closed (left to right, right to left) and open.
const ImageResource& arrowRight();
const ImageResource& arrowLeft();
const ImageResource& arrowDown();

// Every icon the sidebar names, the groups' images among them.
const std::vector<ImageResource>& all();

} // namespace glyphora::SidebarIcons
