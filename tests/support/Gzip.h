#pragma once

#include <QByteArray>

// `data` as a gzip stream (RFC 1952), as a server sends it with Content-Encoding: gzip or as an
// .svgz file holds it: zlib's deflate from qCompress between a gzip header and trailer.
inline QByteArray gzip(const QByteArray &data) {
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    const QByteArray zlib = qCompress(data); // 4-byte length, zlib header, deflate, adler
    const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflate;
    for (quint32 value : {crc, static_cast<quint32>(data.size())})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}
