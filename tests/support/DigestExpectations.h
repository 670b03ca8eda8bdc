#pragma once
// The stored digest's ingredients worked out independently of the code under
// test: OpenSSL's SHA-256 and the byte order the digest reads sizes in.

#include <openssl/sha.h>

#include <cstdint>
#include <string>

namespace glyphora::testing {

// The first 8 bytes of SHA-256(bytes), least significant first.
inline std::int64_t sha256Prefix(const std::string& bytes)
{
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), hash);
    std::uint64_t value = 0;
    for (int index = 7; index >= 0; --index)
        value = value << 8 | hash[index];
    return static_cast<std::int64_t>(value);
}

// `value` as 8 bytes, least significant first.
inline std::string littleEndian64(std::uint64_t value)
{
    std::string bytes;
    for (int index = 0; index < 8; ++index)
        bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    return bytes;
}

} // namespace glyphora::testing
