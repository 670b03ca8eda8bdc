#include "foundation/BoundedJson.h"

#include <vector>

namespace glyphora {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isStructural(char c)
{
    return c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ':' || c == '"';
}

} // namespace

std::optional<JsonReadFailure> scanJsonBounds(std::string_view bytes, const JsonBounds& bounds)
{
    if (bytes.size() > bounds.maxBytes)
        return JsonReadFailure{JsonRefusal::tooLarge, std::to_string(bytes.size()) + " bytes, more than the "
                                                          + std::to_string(bounds.maxBytes) + " accepted"};
    std::size_t depth = 0;
    std::size_t values = 0;
    bool inString = false;
    bool escaped = false;
    bool inScalar = false;
    const auto tooMany = [&] {
        return JsonReadFailure{JsonRefusal::tooMany,
                               "more than " + std::to_string(bounds.maxValues) + " values"};
    };
    const auto countedFailure = [&] {
        return JsonReadFailure{JsonRefusal::tooManyCounted, "\"" + std::string(bounds.countedMember) +
                                                                "\" holds more than " +
                                                                std::to_string(bounds.maxCounted) + " entries"};
    };
    // The commas met so far in each open container: n commas part n + 1 entries.
    const bool countsEntries = bounds.maxEntries != std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> commas;
    if (countsEntries)
        commas.reserve(bounds.maxDepth + 1);
    // The counted member: the top-level object's keys are told apart (a
    // string at depth 1 after its '{' or a ','), and the list that follows
    // the counted key has its commas counted at depth 2 (n commas part n + 1
    // elements).
    const bool countsMember = !bounds.countedMember.empty();
    bool expectKey = false;
    std::size_t keyStart = std::string_view::npos;
    bool afterCountedKey = false;
    bool inCounted = false;
    std::size_t countedCommas = 0;
    // Every key, text, number, literal and container counts as a value: each
    // costs a node of the tree the parser builds.
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const char c = bytes[index];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                if (keyStart != std::string_view::npos) {
                    afterCountedKey = bytes.substr(keyStart, index - keyStart) == bounds.countedMember;
                    keyStart = std::string_view::npos;
                }
            }
            continue;
        }
        if (isJsonSpace(c) || isStructural(c)) {
            inScalar = false;
        } else if (!inScalar) {
            inScalar = true;
            if (++values > bounds.maxValues)
                return tooMany();
        }
        switch (c) {
        case '"':
            inString = true;
            if (countsMember && depth == 1 && expectKey) {
                keyStart = index + 1;
                expectKey = false;
            }
            if (++values > bounds.maxValues)
                return tooMany();
            break;
        case '[':
        case '{':
            if (countsMember) {
                if (depth == 0 && c == '{')
                    expectKey = true;
                if (depth == 1 && c == '[' && afterCountedKey) {
                    inCounted = true;
                    countedCommas = 0;
                }
                if (depth == 1)
                    afterCountedKey = false;
            }
            if (++depth > bounds.maxDepth)
                return JsonReadFailure{JsonRefusal::tooDeep,
                                       "nested more than " + std::to_string(bounds.maxDepth) + " levels deep"};
            if (++values > bounds.maxValues)
                return tooMany();
            if (countsEntries)
                commas.push_back(0);
            break;
        case ']':
        case '}':
            // An unbalanced close is the parser's to report.
            if (depth > 0)
                --depth;
            if (depth == 1)
                inCounted = false;
            if (!commas.empty())
                commas.pop_back();
            break;
        case ',':
            if (countsMember && depth == 1) {
                expectKey = true;
                afterCountedKey = false;
            }
            if (inCounted && depth == 2 && ++countedCommas >= bounds.maxCounted)
                return countedFailure();
            if (!commas.empty() && ++commas.back() >= bounds.maxEntries)
                return JsonReadFailure{JsonRefusal::tooManyEntries, "a list or object holds more than " +
                                                                 std::to_string(bounds.maxEntries) + " entries"};
            break;
        default: break;
        }
    }
    return std::nullopt;
}

JsonReadResult readBoundedJson(std::string_view bytes, const JsonBounds& bounds)
{
    JsonReadResult result;
    result.failure = scanJsonBounds(bytes, bounds);
    if (result.failure)
        return result;
    try {
        result.document = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& failure) {
        result.failure = JsonReadFailure{JsonRefusal::invalid, failure.what()};
    }
    return result;
}

} // namespace glyphora
