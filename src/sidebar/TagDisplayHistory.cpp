#include "sidebar/TagDisplayHistory.h"

namespace glyphora {

ScrollPos TagDisplayHistory::scrollPosition(const std::vector<Tag>& tags, const std::vector<Tag>& shownTags,
                                            const ScrollPos& current)
{
    if (tags.size() == 1 && tags.front() == Tag::quickCollection()) {
        previousTags = shownTags;
        previousScrollPos = current;
        return ScrollPos::start();
    }
    const ScrollPos answer = tags == previousTags ? previousScrollPos : ScrollPos::start();
    previousTags.clear();
    previousScrollPos = ScrollPos::start();
    return answer;
}

} // namespace glyphora
