#include "parsing/FontDigest.h"

#include "foundation/DJB2Hasher.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace glyphora {

namespace {

struct DigestContextRelease {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// SHA-256, looked up once for the process: named by EVP_sha256(), it is
// looked up again on every use, under a lock that every thread reading
// fonts would wait for.
const EVP_MD* sha256()
{
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
}

} // namespace

std::int64_t FontDigest::version1(const std::optional<std::string>& version, const std::optional<std::string>& designer,
                                  const std::optional<std::string>& manufacturer, const FontFormat& format,
                                  const std::filesystem::path& url)
{
    DJB2Hasher hasher;
    for (const std::optional<std::string>* text : {&version, &designer, &manufacturer})
        if (*text)
            hasher.combine(**text);
    if (format.hasTables) {
        std::vector<std::string_view> tableTypes;
        for (FontFormat::TableType type : format.tableTypes)
            tableTypes.push_back(type == FontFormat::TableType::OpenType ? "OT" : "AAT");
        std::sort(tableTypes.begin(), tableTypes.end());
        for (std::string_view abbreviation : tableTypes)
            hasher.combine(abbreviation);
        if (format.outline)
            hasher.combine(*format.outline == FontFormat::Outline::CompactFontFormat ? "CFF" : "TT");
    }
    std::string extension = url.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);  // the dot
    hasher.combine(lowercased(extension));
    return hasher.value;
}

std::int64_t FontDigest::version2(const std::optional<Parser::Bytes>& headTable, std::optional<std::int64_t> fileSize,
                                  const std::optional<std::string>& version)
{
    std::unique_ptr<EVP_MD_CTX, DigestContextRelease> context(EVP_MD_CTX_new());
    std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
    unsigned int length = 0;
    bool done = context && EVP_DigestInit_ex(context.get(), sha256(), nullptr) == 1;
    if (done && headTable && !headTable->empty())
        done = EVP_DigestUpdate(context.get(), headTable->data(), headTable->size()) == 1;
    if (done && fileSize) {
        std::array<unsigned char, 8> bytes{};
        const auto size = static_cast<std::uint64_t>(*fileSize);
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<unsigned char>(size >> (8 * index));
        done = EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) == 1;
    }
    if (done && version && !version->empty())
        done = EVP_DigestUpdate(context.get(), version->data(), version->size()) == 1;
    if (done)
        done = EVP_DigestFinal_ex(context.get(), hash.data(), &length) == 1 && length >= 8;
    if (!done) {
        // Only an exhausted or broken crypto library gets here.
        Support::logger().error({"Could not compute font digest"});
        return 0;
    }
    std::uint64_t value = 0;
    for (int index = 7; index >= 0; --index)
        value = (value << 8) | hash[static_cast<std::size_t>(index)];
    return static_cast<std::int64_t>(value);
}

} // namespace glyphora
