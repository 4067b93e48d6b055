// A zip archive read from its central directory, each entry's data inflated
// and its CRC checked, so a test sees the archive as an unzipper would.
#pragma once

#include <zlib.h>

#include <stdint.h>

#include <string>
#include <vector>

constexpr uint16_t ZipStored = 0;
constexpr uint16_t ZipDeflated = 8;
constexpr uint8_t ZipMadeOnDos = 0;

struct ZipEntry {
    std::string Name;
    uint8_t MadeOn = 0xFF; // the host system byte of "version made by"
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint16_t DosTime = 0;
    uint16_t DosDate = 0;
    uint32_t ExternalAttributes = 0;
    uint16_t ExtraLength = 0;
    std::string Data;  // inflated
    std::string Error; // why Data could not be had; empty when it could
};

struct ZipArchive {
    std::vector<ZipEntry> Entries; // in central directory order
    std::string Error;             // empty when the directory was read
};

namespace zip_detail {

inline uint32_t Little(const std::string& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;) {
        value = value << 8U | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

inline std::string Inflate(const std::string& packed, size_t size, std::string& error) {
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits: raw deflate data, as zip stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        error = "inflateInit2 failed";
        return "";
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!whole) {
        error = "deflate data does not inflate to its recorded size";
        return "";
    }
    return out;
}

} // namespace zip_detail

inline ZipArchive ReadZip(const std::string& bytes) {
    using zip_detail::Little;
    ZipArchive archive;
    constexpr size_t EndSize = 22;
    if (bytes.size() < EndSize) {
        archive.Error = "too short for a zip archive";
        return archive;
    }
    // No archive comment: the end record is the last 22 bytes.
    const size_t end = bytes.size() - EndSize;
    if (Little(bytes, end, 4) != 0x06054B50) {
        archive.Error = "no end of central directory record at the end";
        return archive;
    }
    const uint32_t count = Little(bytes, end + 10, 2);
    size_t at = Little(bytes, end + 16, 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || Little(bytes, at, 4) != 0x02014B50) {
            archive.Error = "central directory entry " + std::to_string(i) + " is broken";
            return archive;
        }
        ZipEntry entry;
        entry.MadeOn = static_cast<uint8_t>(Little(bytes, at + 5, 1));
        entry.Flags = static_cast<uint16_t>(Little(bytes, at + 8, 2));
        entry.Method = static_cast<uint16_t>(Little(bytes, at + 10, 2));
        entry.DosTime = static_cast<uint16_t>(Little(bytes, at + 12, 2));
        entry.DosDate = static_cast<uint16_t>(Little(bytes, at + 14, 2));
        const uint32_t crc = Little(bytes, at + 16, 4);
        const uint32_t packedSize = Little(bytes, at + 20, 4);
        const uint32_t size = Little(bytes, at + 24, 4);
        const size_t nameLength = Little(bytes, at + 28, 2);
        entry.ExtraLength = static_cast<uint16_t>(Little(bytes, at + 30, 2));
        const size_t commentLength = Little(bytes, at + 32, 2);
        entry.ExternalAttributes = Little(bytes, at + 38, 4);
        const size_t local = Little(bytes, at + 42, 4);
        entry.Name = bytes.substr(at + 46, nameLength);
        at += 46 + nameLength + entry.ExtraLength + commentLength;

        if (local + 30 > bytes.size() || Little(bytes, local, 4) != 0x04034B50) {
            entry.Error = "no local header";
        } else {
            const size_t data =
                local + 30 + Little(bytes, local + 26, 2) + Little(bytes, local + 28, 2);
            const std::string packed = bytes.substr(data, packedSize);
            if (entry.Method == ZipStored) {
                entry.Data = packed;
            } else if (entry.Method == ZipDeflated) {
                entry.Data = zip_detail::Inflate(packed, size, entry.Error);
            } else {
                entry.Error = "method " + std::to_string(entry.Method);
            }
            const auto* start = reinterpret_cast<const Bytef*>(entry.Data.data());
            if (entry.Error.empty() &&
                crc32(0, start, static_cast<uInt>(entry.Data.size())) != crc) {
                entry.Error = "CRC mismatch";
            }
        }
        archive.Entries.push_back(entry);
    }
    return archive;
}
