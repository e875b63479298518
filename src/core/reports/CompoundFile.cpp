/*
 * Builds in memory a compound file holding a single stream. Build pads the stream and works out
 * how many allocation-table (FAT) and extension (DIFAT) sectors the file needs. It then lays the
 * sectors out in a fixed order: FAT, DIFAT, stream, and one directory sector. The header, tables
 * and directory are filled with sector numbers that follow from that order, and dirEntry writes
 * each of the four directory records.
 */
#include "core/reports/CompoundFile.h"

#include <QtEndian>

namespace lumeno {

namespace {

constexpr int kSector = 512;
// A FAT sector holds 128 sector ids of 4 bytes each, and the header itself lists at most 109 FAT
// sectors.
constexpr int kIdsPerSector = kSector / 4;
constexpr int kHeaderDifat = 109;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr qsizetype kMiniCutoff = 4096;

void put16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry.
QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        // Names are stored as UTF-16 in 64 bytes, so at most 31 characters fit plus the
        // terminator. The length field counts bytes including the terminator, giving 18 for
        // "Workbook".
        const QString n = name.left(31);
        for (qsizetype i = 0; i < n.size(); ++i)
            put16(e, i * 2, n[i].unicode());
        put16(e, 0x40, quint16((n.size() + 1) * 2));
        e[0x42] = char(type);
        e[0x43] = 1; // black: a tree of one node per level is trivially balanced
    }
    // No left or right sibling, since each entry is alone on its level.
    put32(e, 0x44, kNoStream);
    put32(e, 0x48, kNoStream);
    put32(e, 0x4C, child);
    put32(e, 0x74, start);
    put32(e, 0x78, size);
    return e;
}

} // namespace

QByteArray CompoundFile::Build(const QString &name, const QByteArray &stream)
{
    QByteArray data = stream;
    // Streams of 4096 bytes or more live in ordinary sectors, so padding short ones avoids a mini
    // stream and its table.
    if (data.size() < kMiniCutoff)
        data.append(kMiniCutoff - data.size(), '\0');
    // The size is recorded after padding to the cut-off but before rounding to whole sectors, so a
    // 100-byte stream is declared as 4096 bytes.
    const quint32 streamSize = quint32(data.size());
    if (data.size() % kSector)
        data.append(kSector - data.size() % kSector, '\0');
    const int streamSectors = int(data.size() / kSector);

    // The allocation table has to cover its own sectors and those of its extension.
    int fatSectors = 1, difatSectors = 0;
    // Repeats until the counts stop changing, because every FAT or DIFAT sector added is one more
    // sector to cover. A 4096-byte stream needs 8 sectors: with one FAT sector the total is 10,
    // which one FAT sector covers, so the loop ends at once. Each DIFAT sector lists 127 FAT
    // sectors, and its last slot links to the next DIFAT sector.
    for (;;) {
        const int total = fatSectors + difatSectors + streamSectors + 1;
        const int needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const int needDifat
            = needFat > kHeaderDifat ? (needFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 firstDifat = quint32(fatSectors);
    const quint32 firstStream = firstDifat + quint32(difatSectors);
    const quint32 dirSector = firstStream + quint32(streamSectors);

    // The 0xFF fill marks every slot beyond the used ones as free.
    QByteArray fat(qsizetype(fatSectors) * kSector, '\xFF');
    qsizetype slot = 0;
    auto next = [&](quint32 v) { put32(fat, 4 * slot++, v); };
    for (int i = 0; i < fatSectors; ++i)
        next(kFatSector);
    for (int i = 0; i < difatSectors; ++i)
        next(kDifatSector);
    for (int i = 0; i < streamSectors; ++i)
        next(i + 1 < streamSectors ? firstStream + quint32(i) + 1 : kEndOfChain);
    next(kEndOfChain); // the directory

    QByteArray header(kSector, '\0');
    const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(header.data(), signature, 8);
    // Version 3 fields: minor version, major version 3, byte-order mark, 512-byte sectors (2^9)
    // and 64-byte mini sectors (2^6).
    put16(header, 0x18, 0x003E);
    put16(header, 0x1A, 0x0003);
    put16(header, 0x1C, 0xFFFE);
    put16(header, 0x1E, 9);
    put16(header, 0x20, 6);
    put32(header, 0x2C, quint32(fatSectors));
    put32(header, 0x30, dirSector);
    put32(header, 0x38, quint32(kMiniCutoff));
    // No mini FAT.
    put32(header, 0x3C, kEndOfChain);
    put32(header, 0x44, difatSectors ? firstDifat : kEndOfChain);
    put32(header, 0x48, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(header, 0x4C + 4 * i, i < fatSectors ? quint32(i) : kFree);

    QByteArray difat(qsizetype(difatSectors) * kSector, '\xFF');
    for (int d = 0; d < difatSectors; ++d) {
        for (int k = 0; k < kIdsPerSector - 1; ++k) {
            const int fatIndex = kHeaderDifat + d * (kIdsPerSector - 1) + k;
            if (fatIndex < fatSectors)
                put32(difat, qsizetype(d) * kSector + 4 * k, quint32(fatIndex));
        }
        put32(difat, qsizetype(d) * kSector + 4 * (kIdsPerSector - 1),
              d + 1 < difatSectors ? firstDifat + quint32(d) + 1 : kEndOfChain);
    }

    QByteArray dir;
    // The root is a storage whose only child is the stream (entry 1), and with no mini stream it
    // has no start sector. The two empty entries fill the directory sector to 512 bytes.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir += dirEntry(name, 2, kNoStream, firstStream, streamSize);
    dir += dirEntry({}, 0, kNoStream, 0, 0);
    dir += dirEntry({}, 0, kNoStream, 0, 0);

    QByteArray file;
    file.reserve(header.size() + fat.size() + difat.size() + data.size() + dir.size());
    // Parts are appended in sector order, so sector n sits at byte 512*(n+1), right after the
    // header.
    file += header;
    file += fat;
    file += difat;
    file += data;
    file += dir;
    return file;
}

} // namespace lumeno
