#include "storage/PackedKeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace glyphora::packedkeys {

namespace {

void append(Bytes& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Reads one number at `at`, moving past it; false for a malformed one.
bool next(const std::uint8_t* bytes, std::size_t size, std::size_t& at, ObjectKey& key)
{
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 64 && at < size; shift += 7) {
        const std::uint8_t byte = bytes[at++];
        // The tenth byte may only add the top bit of 64; a key never has it.
        if (shift == 63 && byte > 0)
            return false;
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            if (value > std::uint64_t(std::numeric_limits<ObjectKey>::max()))
                return false;
            key = static_cast<ObjectKey>(value);
            return true;
        }
    }
    return false;
}

template <typename Visit>
bool forEach(const std::uint8_t* bytes, std::size_t size, Visit&& visit)
{
    std::size_t at = 0;
    while (at < size) {
        ObjectKey key = 0;
        if (!next(bytes, size, at, key))
            return false;
        if (!visit(key))
            break;
    }
    return true;
}

// The bytes of a list argument: none for NULL.
std::pair<const std::uint8_t*, std::size_t> listArgument(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {nullptr, 0};
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
    return {bytes, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void malformed(sqlite3_context* context) { sqlite3_result_error(context, "a malformed packed list", -1); }

void containSql(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto [bytes, size] = listArgument(arguments[0]);
    const ObjectKey wanted = sqlite3_value_int64(arguments[1]);
    bool found = false;
    if (!forEach(bytes, size, [&](ObjectKey key) { return !(found = key == wanted); }))
        return malformed(context);
    sqlite3_result_int(context, found ? 1 : 0);
}

// The keys of a JSON array of whole numbers, sorted; nothing for anything else.
std::optional<std::vector<ObjectKey>> parseKeyArray(const char* text, std::size_t size)
{
    std::vector<ObjectKey> keys;
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < size && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r'))
            ++at;
    };
    skipSpace();
    if (at >= size || text[at++] != '[')
        return std::nullopt;
    skipSpace();
    if (at < size && text[at] == ']') {
        ++at;
    } else {
        while (true) {
            skipSpace();
            const bool negative = at < size && text[at] == '-';
            if (negative)
                ++at;
            if (at >= size || text[at] < '0' || text[at] > '9')
                return std::nullopt;
            std::uint64_t value = 0;
            while (at < size && text[at] >= '0' && text[at] <= '9') {
                value = value * 10 + std::uint64_t(text[at++] - '0');
                if (value > std::uint64_t(std::numeric_limits<ObjectKey>::max()))
                    return std::nullopt;
            }
            keys.push_back(negative ? -static_cast<ObjectKey>(value) : static_cast<ObjectKey>(value));
            skipSpace();
            if (at < size && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < size && text[at] == ']') {
                ++at;
                break;
            }
            return std::nullopt;
        }
    }
    skipSpace();
    if (at != size)
        return std::nullopt;
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The keys a query looks for, kept per connection: a query hands the same
// array to every row it reads, and parsing it again for each of 50,000
// rows would cost more than the rows' own reading.
struct WantedKeys {
    std::string text; // the array they were parsed from
    std::vector<ObjectKey> keys; // sorted
    std::vector<Bytes> encodings; // the packed bytes of each key
    bool valid = false;

    bool use(sqlite3_value* value)
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view incoming =
            data ? std::string_view(data, static_cast<std::size_t>(sqlite3_value_bytes(value))) : "[]";
        if (valid && incoming == text)
            return true;
        valid = false;
        auto parsed = parseKeyArray(incoming.data(), incoming.size());
        if (!parsed)
            return false;
        text.assign(incoming);
        keys = std::move(*parsed);
        encodings.clear();
        for (ObjectKey key : keys)
            if (key >= 0)
                encodings.push_back(pack({key}));
        valid = true;
        return true;
    }
};

// Whether the packed bytes hold the encoded key: its bytes found where a
// number begins (at the start, or after a number's last byte, whose high
// bit is clear). A number's bytes end with its last, so a match there is
// the whole number.
bool holdsEncoded(const std::uint8_t* bytes, std::size_t size, const Bytes& key)
{
    const std::size_t length = key.size();
    if (length == 0 || size < length)
        return false;
    const std::uint8_t first = key[0];
    const std::uint8_t* at = bytes;
    const std::uint8_t* const last = bytes + (size - length);
    while (at <= last) {
        at = static_cast<const std::uint8_t*>(std::memchr(at, first, std::size_t(last - at) + 1));
        if (!at)
            return false;
        if ((at == bytes || !(at[-1] & 0x80)) && std::memcmp(at, key.data(), length) == 0)
            return true;
        ++at;
    }
    return false;
}

void meetSql(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto* wanted = static_cast<WantedKeys*>(sqlite3_user_data(context));
    if (!wanted->use(arguments[1]))
        return sqlite3_result_error(context, "not a JSON array of keys", -1);
    auto [bytes, size] = listArgument(arguments[0]);
    // A list cut off inside a number fails here as in every other reader;
    // the search below never reads past the value either way.
    if (size > 0 && (bytes[size - 1] & 0x80))
        return malformed(context);
    bool found = false;
    if (wanted->encodings.size() <= 8) {
        for (const Bytes& key : wanted->encodings)
            if ((found = holdsEncoded(bytes, size, key)))
                break;
    } else if (!forEach(bytes, size, [&](ObjectKey key) {
                   return !(found = std::binary_search(wanted->keys.begin(), wanted->keys.end(), key));
               })) {
        return malformed(context);
    }
    sqlite3_result_int(context, found ? 1 : 0);
}

void countSql(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto [bytes, size] = listArgument(arguments[0]);
    std::int64_t count = 0;
    if (!forEach(bytes, size, [&](ObjectKey) { return ++count, true; }))
        return malformed(context);
    sqlite3_result_int64(context, count);
}

using PackRow = std::tuple<std::int64_t, std::int64_t, ObjectKey>;

void packStep(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto** rows = static_cast<std::vector<PackRow>**>(sqlite3_aggregate_context(context, sizeof(void*)));
    if (!rows)
        return sqlite3_result_error_nomem(context);
    if (!*rows)
        *rows = new std::vector<PackRow>();
    (*rows)->emplace_back(sqlite3_value_int64(arguments[0]), sqlite3_value_int64(arguments[1]),
                          sqlite3_value_int64(arguments[2]));
}

void packFinal(sqlite3_context* context)
{
    auto** rows = static_cast<std::vector<PackRow>**>(sqlite3_aggregate_context(context, 0));
    std::vector<PackRow> taken;
    if (rows && *rows) {
        taken = std::move(**rows);
        delete *rows;
        *rows = nullptr;
    }
    std::stable_sort(taken.begin(), taken.end());
    std::vector<ObjectKey> keys;
    keys.reserve(taken.size());
    for (const auto& row : taken) {
        if (std::get<2>(row) < 0)
            return sqlite3_result_error(context, "a negative key in a list", -1);
        keys.push_back(std::get<2>(row));
    }
    const Bytes packed = pack(keys);
    sqlite3_result_blob64(context, packed.data(), packed.size(), SQLITE_TRANSIENT);
}

} // namespace

Bytes pack(const std::vector<ObjectKey>& keys)
{
    Bytes out;
    out.reserve(keys.size() * 2);
    for (ObjectKey key : keys) {
        if (key < 0)
            throw std::invalid_argument("a negative key in a list");
        append(out, static_cast<std::uint64_t>(key));
    }
    return out;
}

std::optional<std::vector<ObjectKey>> unpack(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<ObjectKey> keys;
    keys.reserve(size);
    if (!forEach(bytes, size, [&](ObjectKey key) { return keys.push_back(key), true; }))
        return std::nullopt;
    return keys;
}

int registerFunctions(sqlite3* db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, packedkeys::containFunction, 2, flags, nullptr,
                                        containSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, packedkeys::meetFunction, 2, flags, new WantedKeys(), meetSql, nullptr,
                                        nullptr, [](void* wanted) { delete static_cast<WantedKeys*>(wanted); });
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, packedkeys::countFunction, 1, flags, nullptr,
                                        countSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, packedkeys::packFunction, 3, flags, nullptr, nullptr, packStep,
                                        packFinal, nullptr);
    return rc;
}

} // namespace glyphora::packedkeys
