#pragma once
// The process-wide cache of the program's icons (ImageResource) and of their
// tinted and keyed copies: each icon is loaded once, each tint drawn once.
// Every view of the main window takes its icons from here.
//
// Icons are SVG files rendered at their own size in points, at the highest
// device pixel ratio of the screens when first asked for. The cache only
// grows: one entry per icon used, one copy per tint colour or key. A name
// that does not load is a fault of the program (a test loads every name);
// it is logged and yields a null image.
//
// Main thread only.

#include "ui/theme/ImageResource.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <unordered_map>

namespace glyphora {

class ImageResourceCache {
public:
    struct Resource {
        QImage base;
        // The tinted copies, under their colour's key, and the keyed copies.
        std::unordered_map<QString, QImage> derivatives;
    };

    static ImageResourceCache& shared();

    // The icon's entry; the same entry, and so the same base image, on every call.
    Resource& resource(const ImageResource& image);
    // The icon in the colour: a template keeps only its shape; another icon
    // in a translucent colour shows through it in proportion to 1 − alpha.
    QImage image(const ImageResource& image, const QColor& tint);
    // A copy of the icon that belongs to the key, for a caller that changes it.
    QImage cachedCopy(const ImageResource& image, const QString& key);

    // The icon loaded afresh (not from the cache); null when it cannot be.
    static QImage load(const ImageResource& image);
    // The icon of a menu item: the icon's own image, loaded afresh.
    static QIcon menuIcon(const ImageResource& image);
    // The key of a tint: the colour's model and its components, so colours
    // that differ only in model get copies of their own.
    static QString colorKey(const QColor& color);

    // Tests only: forgets every entry.
    void resetForTesting() { cache_.clear(); }

private:
    std::unordered_map<ImageResource, Resource> cache_;
};

} // namespace glyphora
