#include "parsing/FontType.h"

#include "foundation/Error.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

struct Entry {
    FontType type;
    std::string_view identifier;
};

constexpr std::array<Entry, 16> entries = {{
    {FontType::otf, "public.opentype-font"},
    {FontType::ttf, "public.truetype-ttf-font"},
    {FontType::woff, "org.w3c.woff"},
    {FontType::woff2, "org.w3c.woff2"},
    {FontType::dfont, "com.apple.truetype-datafork-suitcase-font"},
    {FontType::ttc, "public.truetype-collection-font"},
    {FontType::otc, "public.opentype-collection-font"},
    {FontType::suit, "com.apple.font-suitcase"},
    {FontType::lwfn, "com.adobe.postscript-lwfn-font"},
    {FontType::pfb, "com.adobe.postscript-pfb-font"},
    {FontType::pfa, "com.adobe.postscript-pfa-font"},
    {FontType::baseFont, "public.font"},
    {FontType::baseTruetype, "public.truetype-font"},
    {FontType::basePostscript, "public.adobe.postscript-font"},
    {FontType::text, "com.apple.traditional-mac-plain-text"},
    {FontType::data, "public.data"},
}};

constexpr std::array<FontType, 16> cases = {
    FontType::otf,  FontType::ttf,  FontType::woff,     FontType::woff2,        FontType::dfont,          FontType::ttc,
    FontType::otc,  FontType::suit, FontType::lwfn,     FontType::pfb,          FontType::pfa,            FontType::baseFont,
    FontType::baseTruetype,         FontType::basePostscript,                   FontType::text,           FontType::data,
};

static_assert([] {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (static_cast<std::size_t>(entries[i].type.value()) != i || cases[i] != entries[i].type)
            return false;
    return true;
}(), "the identifier table follows the declaration order");

// A file opened for a few positioned reads; every read is checked against
// the file's size before it is made.
class FileHead {
public:
    explicit FileHead(const fs::path& path)
    {
        std::error_code error;
        fs::file_status status = fs::status(path, error);
        if (error || !fs::is_regular_file(status))
            raise(FontType::DetectError::unreadable,
                  path.string() + ": " + (error ? error.message() : std::string("not a regular file")));
        size_ = fs::file_size(path, error);
        if (error)
            raise(FontType::DetectError::unreadable, path.string() + ": " + error.message());
        file_.open(path, std::ios::binary);
        if (!file_)
            raise(FontType::DetectError::unreadable, path.string() + ": cannot be opened");
    }

    std::uint64_t size() const { return size_; }

    // The first bytes of the file, at most N of them.
    template <std::size_t N>
    std::size_t readHead(std::array<std::uint8_t, N>& bytes)
    {
        file_.clear();
        file_.seekg(0);
        file_.read(reinterpret_cast<char*>(bytes.data()), N);
        return static_cast<std::size_t>(file_.gcount());
    }

    // N bytes at `offset`, or none when they are not all in the file.
    template <std::size_t N>
    std::optional<std::array<std::uint8_t, N>> read(std::uint64_t offset)
    {
        if (offset > size_ || size_ - offset < N)
            return std::nullopt;
        std::array<std::uint8_t, N> bytes{};
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        if (!file_.read(reinterpret_cast<char*>(bytes.data()), N))
            return std::nullopt;
        return bytes;
    }

private:
    std::ifstream file_;
    std::uint64_t size_ = 0;
};

std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

constexpr std::uint32_t tag(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
        | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                       [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

// An sfnt table directory that fits in the file.
bool plausibleSfnt(const std::array<std::uint8_t, 32>& head, std::uint64_t size)
{
    std::uint16_t tables = be16(&head[4]);
    return tables > 0 && size >= 12 + 16 * std::uint64_t(tables);
}

std::optional<FontType> collectionKind(FileHead& file, const std::array<std::uint8_t, 32>& head)
{
    if (file.size() < 16 || be32(&head[8]) == 0)
        return std::nullopt;
    // A collection of CFF-flavoured faces is an OpenType collection.
    if (auto first = file.read<4>(be32(&head[12])); first && be32(first->data()) == tag("OTTO"))
        return FontType::otc;
    return FontType::ttc;
}

// A resource fork kept in a plain file: a 16-byte header locating the
// resource data and the resource map; the map starts with a copy of the
// header (or zeros) and lists the resource types it holds.
bool isDataForkSuitcase(FileHead& file, const std::array<std::uint8_t, 32>& head)
{
    const std::uint64_t dataOffset = be32(&head[0]);
    const std::uint64_t mapOffset = be32(&head[4]);
    const std::uint64_t dataLength = be32(&head[8]);
    const std::uint64_t mapLength = be32(&head[12]);
    if (dataOffset < 16 || mapOffset < 16 || mapLength < 30)
        return false;
    if (dataOffset + dataLength > file.size() || mapOffset + mapLength > file.size())
        return false;
    if (dataOffset < mapOffset + mapLength && mapOffset < dataOffset + dataLength)
        return false;  // the two overlap

    auto mapHead = file.read<28>(mapOffset);
    if (!mapHead)
        return false;
    bool zeros = true, copy = true;
    for (std::size_t i = 0; i < 16; ++i) {
        zeros = zeros && (*mapHead)[i] == 0;
        copy = copy && (*mapHead)[i] == head[i];
    }
    if (!zeros && !copy)
        return false;

    const std::uint64_t typeList = mapOffset + be16(&(*mapHead)[24]);
    auto count = file.read<2>(typeList);
    if (!count || be16(count->data()) == 0xFFFF)
        return false;
    const std::uint64_t types = std::uint64_t(be16(count->data())) + 1;
    if (typeList + 2 + types * 8 > mapOffset + mapLength)
        return false;
    for (std::uint64_t n = 0; n < types; ++n) {
        auto entry = file.read<4>(typeList + 2 + n * 8);
        if (!entry)
            return false;
        std::uint32_t type = be32(entry->data());
        if (type == tag("sfnt") || type == tag("FOND") || type == tag("NFNT") || type == tag("POST"))
            return true;
    }
    return false;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string_view FontType::rawValue() const noexcept { return entries[static_cast<std::size_t>(value_)].identifier; }

std::optional<FontType> FontType::fromRawValue(std::string_view identifier) noexcept
{
    for (const Entry& entry : entries)
        if (entry.identifier == identifier)
            return entry.type;
    return std::nullopt;
}

std::span<const FontType> FontType::allCases() noexcept { return cases; }

std::optional<FontType> FontType::fromExtension(std::string_view extension) noexcept
{
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    if (extension.empty() || extension.size() > 5)
        return std::nullopt;
    char lowered[5];
    for (std::size_t i = 0; i < extension.size(); ++i)
        lowered[i] = lowerAscii(extension[i]);
    std::string_view ext(lowered, extension.size());

    static constexpr std::array<std::pair<std::string_view, FontType>, 10> byExtension = {{
        {"otf", FontType::otf},
        {"ttf", FontType::ttf},
        {"woff", FontType::woff},
        {"woff2", FontType::woff2},
        {"dfont", FontType::dfont},
        {"ttc", FontType::ttc},
        {"otc", FontType::otc},
        {"suit", FontType::suit},
        {"pfb", FontType::pfb},
        {"pfa", FontType::pfa},
    }};
    for (const auto& [name, type] : byExtension)
        if (name == ext)
            return type;
    return std::nullopt;
}

std::optional<FontType> FontType::fromContent(const fs::path& path)
{
    FileHead file(path);
    std::array<std::uint8_t, 32> head{};
    const std::size_t available = file.readHead(head);
    std::span<const std::uint8_t> bytes(head.data(), available);
    if (available < 4)
        return std::nullopt;

    switch (be32(head.data())) {
    case 0x00010000:
    case tag("true"):
        if (plausibleSfnt(head, file.size()))
            return FontType::ttf;
        break;
    case tag("OTTO"):
        if (plausibleSfnt(head, file.size()))
            return FontType::otf;
        break;
    case tag("typ1"):
        // PostScript outlines in an sfnt wrapper, from classic suitcases.
        if (plausibleSfnt(head, file.size()))
            return FontType::basePostscript;
        break;
    case tag("ttcf"):
        return collectionKind(file, head);
    case tag("wOFF"):
        return FontType::woff;
    case tag("wOF2"):
        return FontType::woff2;
    default:
        break;
    }

    // PFB: segments of a 6-byte header (0x80, kind, little-endian length),
    // the first one the cleartext part of the font program.
    if (available >= 8 && head[0] == 0x80 && head[1] == 0x01 && head[6] == '%' && head[7] == '!')
        return FontType::pfb;
    if (startsWith(bytes, "%!PS-AdobeFont") || startsWith(bytes, "%!FontType1"))
        return FontType::pfa;
    if (available >= 16 && isDataForkSuitcase(file, head))
        return FontType::dfont;
    return std::nullopt;
}

FontType FontType::detect(const fs::path& path)
{
    if (auto byExtension = fromExtension(path.extension().string()))
        return *byExtension;
    if (auto byContent = fromContent(path))
        return *byContent;
    return FontType::data;
}

} // namespace glyphora
