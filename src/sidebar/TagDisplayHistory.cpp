#include "sidebar/TagDisplayHistory.h"

namespace glyphora {

GridScrollPos TagDisplayHistory::scrollPosition(const std::vector<Tag>& tags, const std::vector<Tag>& shownTags,
                                            const GridScrollPos& current)
{
    if (tags.size() == 1 && tags.front() == Tag::quickCollection()) {
        previousTags = shownTags;
        previousScrollPos = current;
        return GridScrollPos::top();
    }
    const GridScrollPos answer = tags == previousTags ? previousScrollPos : GridScrollPos::top();
    previousTags.clear();
    previousScrollPos = GridScrollPos::top();
    return answer;
}

} // namespace glyphora
