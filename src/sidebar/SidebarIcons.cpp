#include "sidebar/SidebarIcons.h"

#include "library/TagAccessor.h"

namespace glyphora::SidebarIcons {

namespace {

ImageResource named(const char* name)
{
    return ImageResource{name};
}

std::optional<ImageResource> inverseIcon(const Tag& inner, bool withDefault, bool checkingAvailability,
                                         const FolderCheck& isReadable)
{
    switch (inner.kind()) {
    case Tag::Kind::tagged: return named("untaggedTemplate");
    case Tag::Kind::active: return named("deactivatedTemplate");
    case Tag::Kind::tempActive: return named("activatedTemplate");
    case Tag::Kind::user: return named("imacTemplate");
    case Tag::Kind::recent: return named("recentAltTemplate");
    case Tag::Kind::inverse: return tagIcon(inner.uninverted(), withDefault, checkingAvailability, isReadable);
    default: return tagIcon(inner, withDefault, checkingAvailability, isReadable);
    }
}

bool folderReadable(const Tag& tag, const FolderCheck& isReadable)
{
    if (isReadable)
        return isReadable(tag);
    const TagAccessor* accessor = TagAccessor::shared();
    return accessor && accessor->isReadable(tag);
}

} // namespace

std::optional<ImageResource> tagIcon(const Tag& tag, bool withDefault, bool checkingAvailability,
                                     const FolderCheck& isReadable)
{
    switch (tag.kind()) {
    case Tag::Kind::directory:
        if (tag.id() == "//Google")
            return named("googleTemplate");
        if (tag.id() == "//Adobe")
            return named("adobeTemplate");
        if (checkingAvailability && !folderReadable(tag, isReadable))
            return named("directoryMissingTemplate");
        return named("directoryTemplate");
    case Tag::Kind::subdir: return named("directoryTemplate");
    case Tag::Kind::style:
    case Tag::Kind::custom:
        if (withDefault)
            return named("hashtagTemplate");
        return std::nullopt;
    case Tag::Kind::all: return named("gridTemplate");
    case Tag::Kind::tagged: return named("hashtagTemplate");
    case Tag::Kind::quickCollection: return named("collectionSmallTemplate");
    case Tag::Kind::active: return named("activatedTemplate");
    case Tag::Kind::tempActive: return named("tempActivatedTemplate");
    case Tag::Kind::system: return named("imacTemplate");
    case Tag::Kind::user: return named("userTemplate");
    case Tag::Kind::recent: return named("recentTemplate");
    case Tag::Kind::fontBook: return named("fontBookTemplate");
    case Tag::Kind::manual: return named("filesTemplate");
    case Tag::Kind::inverse: return inverseIcon(*tag.inner(), withDefault, checkingAvailability, isReadable);
    }
    return std::nullopt;
}

const ImageResource& addSmall()
{
    static const ImageResource icon{"addSmallTemplate"};
    return icon;
}

const ImageResource& removeSmall()
{
    static const ImageResource icon{"removeSmallTemplate"};
    return icon;
}

const ImageResource& nestSmall()
{
    static const ImageResource icon{"nestSmallTemplate"};
    return icon;
}

const ImageResource& arrowRight()
{
    static const ImageResource icon{"smallArrowRightTemplate"};
    return icon;
}

const ImageResource& arrowLeft()
{
    static const ImageResource icon{"smallArrowLeftTemplate"};
    return icon;
}

const ImageResource& arrowDown()
{
    static const ImageResource icon{"smallArrowDownTemplate"};
    return icon;
}

const std::vector<ImageResource>& all()
{
    static const std::vector<ImageResource> icons = [] {
        std::vector<ImageResource> list;
        for (const char* name :
             {"googleTemplate", "adobeTemplate", "directoryTemplate", "directoryMissingTemplate", "hashtagTemplate",
              "gridTemplate", "collectionSmallTemplate", "activatedTemplate", "tempActivatedTemplate", "imacTemplate",
              "userTemplate", "recentTemplate", "fontBookTemplate", "filesTemplate", "untaggedTemplate",
              "deactivatedTemplate", "recentAltTemplate", "linkTemplate"})
            list.push_back(named(name));
        for (const ImageResource* icon : {&addSmall(), &removeSmall(), &nestSmall(), &arrowRight(), &arrowLeft(),
                                          &arrowDown()})
            list.push_back(*icon);
        return list;
    }();
    return icons;
}

} // namespace glyphora::SidebarIcons
