#pragma once
// Quick attach of the font delegate on the desktop: the quick-attach popover
// (TagAttachPopoverController) filled with what the delegate offers and ticks
// for the fonts, its change set written back through the delegate. One
// popover at a time. Main thread.

#include "fileops/FontDelegate.h"

#include <QRect>

#include <memory>
#include <vector>

class QWidget;

namespace glyphora {

class TagAttachPopoverController;

// Makes the quick-attach popover for the fonts, ready to show, after closing
// the one before (its handlers get an empty change set). Its first handler
// writes the change set through the delegate, which it holds weakly.
std::shared_ptr<TagAttachPopoverController> quickAttach(const std::shared_ptr<FontDelegate>& delegate,
                                                        const std::vector<ManagedFont>& fonts,
                                                        const FontDelegate::Origin& origin);
// quickAttach() shown below `rect` of `view`.
void showQuickAttach(const std::shared_ptr<FontDelegate>& delegate, const std::vector<ManagedFont>& fonts,
                     const FontDelegate::Origin& origin, QWidget& view, const QRect& rect);

} // namespace glyphora
