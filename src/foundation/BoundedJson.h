#pragma once
// The one reader of JSON that comes from outside (backups, other programs'
// files, the clipboard, the catalogue, location markers, socket lines), with
// its size, nesting and number of values bounded before anything is built.
//
// A single linear scan of the bytes checks the bounds first (so a crafted
// "[[[[..." never builds a deep tree or exhausts the stack, and a file of
// millions of "{}" never builds millions of values); only then does the plain
// parser run, which is linear too. The parser's own depth callback is not
// used: nlohmann 3.11 walks the parent container at every object end when a
// callback is given, which made a 1.2 MB file of empty objects take minutes.
//
// The time and memory of a read are therefore linear in `maxBytes`, and the
// memory of the tree built is about `maxValues` values plus the bytes of its
// texts. `maxEntries` bounds each list and object on its own, so that what a
// reader builds from one list (a record per entry) stays bounded too. Free of
// shared state; any thread.

#include "foundation/Error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct JsonBounds {
    std::size_t maxBytes = 0;
    std::size_t maxDepth = 0;
    // An upper bound on the containers and scalars of the document.
    std::size_t maxValues = 0;
    // An upper bound on the elements of each array and the members of each object.
    std::size_t maxEntries = std::numeric_limits<std::size_t>::max();
    // An upper bound of its own on the elements of one list: the member of
    // the top-level object named `countedMember` (spelt without escapes),
    // counted as the scan passes it, before anything is decoded. None when
    // the name is empty.
    std::string_view countedMember;
    std::size_t maxCounted = std::numeric_limits<std::size_t>::max();
};

// Why a document was refused.
enum class JsonRefusal {
    tooLarge, // more bytes than maxBytes
    tooDeep,  // nests deeper than maxDepth
    tooMany,  // more values than maxValues
    tooManyEntries, // more entries in one array or object than maxEntries
    tooManyCounted, // more elements in the counted member's list than maxCounted
    invalid,  // no JSON (the message gives the parser's reason)
};

struct JsonReadFailure {
    JsonRefusal refusal;
    // Says which bound was passed, or where the parser stopped.
    std::string message;
};

// The outcome of the scan alone: none when the bytes keep within the bounds
// (they may still be no JSON). Linear in the bytes; allocates only the count
// of each open container (maxDepth of them) when maxEntries is bounded.
std::optional<JsonReadFailure> scanJsonBounds(std::string_view bytes, const JsonBounds& bounds);

// The document of the bytes, or why it was refused. Never throws.
struct JsonReadResult {
    nlohmann::json document;
    std::optional<JsonReadFailure> failure;
    explicit operator bool() const { return !failure; }
};
JsonReadResult readBoundedJson(std::string_view bytes, const JsonBounds& bounds);

// The document of the bytes; throws Error<E> with `tooLarge` (also for too
// many values: both bound the memory), `tooDeep` or `invalid`, the message
// naming the bound.
template <typename E>
nlohmann::json parseBoundedJson(std::string_view bytes, const JsonBounds& bounds, E tooLarge, E tooDeep, E invalid)
{
    JsonReadResult result = readBoundedJson(bytes, bounds);
    if (!result.failure)
        return std::move(result.document);
    switch (result.failure->refusal) {
    case JsonRefusal::tooLarge:
    case JsonRefusal::tooMany:
    case JsonRefusal::tooManyEntries:
    case JsonRefusal::tooManyCounted: raise(tooLarge, result.failure->message);
    case JsonRefusal::tooDeep: raise(tooDeep, result.failure->message);
    case JsonRefusal::invalid: break;
    }
    raise(invalid, result.failure->message);
}

} // namespace glyphora
