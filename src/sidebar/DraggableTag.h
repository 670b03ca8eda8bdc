#pragma once
// A tag dragged out of the sidebar, as it travels in a drag inside the
// program. Each dragged tag is one item whose payload is the JSON object
// {"tag": {"name": <stored name>}}; the stored name carries an inverse's "!"
// and both halves of a subfolder's path, so every tag survives the trip.
// A drag carries one payload per type, so the payload of a whole drag under
// the tag type is a JSON array of these items, in the order of the drag.
//
// Failures never propagate: writing under another type gives nothing and logs
// "Unexpected pasteboard type to encode"; a tag whose name cannot be written
// as JSON (a folder path that is no UTF-8) is left out of the drag and logged
// with "Could not encode pasteboard property list", since writing it any
// other way would read back as another tag; an item that does not read back (no
// object, no "tag" object with a string "name", a name that is no tag) logs
// "Could not decode pasteboard property list" and is left out, and the other
// items are still read. Only the program writes this type; the views accept
// it only from drags of this process.

#include "library/Tag.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class DraggableTag {
public:
    // The one type written and read.
    static constexpr std::string_view pasteboardType = "com.tallowmere.glyphora.Tag";

    explicit DraggableTag(Tag tag) : tag_(std::move(tag)) {}
    const Tag& tag() const { return tag_; }

    // The JSON bytes of this item under `type`; none for any other type and
    // for a tag that cannot be written.
    std::optional<std::string> pasteboardPropertyList(std::string_view type) const;
    // An item read back from its bytes under `type`: none, without a log
    // line, for another type; none, logged, for bytes that do not read.
    static std::optional<DraggableTag> fromPasteboardPropertyList(std::string_view propertyList, std::string_view type);

    // The payload of a drag of these tags under the tag type.
    static std::string payload(const std::vector<Tag>& tags);
    // The tags of a drag's payload, in order, the unreadable items left out;
    // none at all when the payload is no JSON array (logged).
    static std::vector<Tag> tags(std::string_view payload);

private:
    static std::optional<DraggableTag> decode(const nlohmann::json& item);

    Tag tag_;
};

} // namespace glyphora
