// Writes the two kinds of hostile picture that bench/picture-bombs serves as a whole catalogue:
//   bomb.jpg  a 4096 x 4096 progressive JPEG whose last scan (a few dozen bytes for a flat
//             picture) is repeated until the file has SCANS scans (default 10,000): small, and
//             a whole walk over the picture per scan for the decoder;
//   big.png   a 4096 x 4096 PNG of one colour: about 65 KB, 64 MiB once decoded whole.
//
//   picture_bombs OUTPUT-FOLDER [SCANS]
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

namespace {

constexpr int side = 4096;

QByteArray encoded(const QImage &image, const char *format, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// The last scan runs from the last start-of-scan marker to the end-of-image marker: scan data
// cannot hold the marker's two bytes, and nothing but scan data follows it.
QByteArray withScans(const QByteArray &jpeg, int scans) {
    const QByteArray marker = QByteArrayLiteral("\xff\xda");
    const qsizetype lastScan = jpeg.lastIndexOf(marker);
    const qsizetype end = jpeg.size() - 2;
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray bomb = jpeg.left(end);
    for (qsizetype copies = scans - jpeg.count(marker); copies > 0; --copies)
        bomb += scan;
    return bomb + QByteArrayLiteral("\xff\xd9");
}

bool save(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: picture_bombs OUTPUT-FOLDER [SCANS]\n");
        return 2;
    }
    const QDir out(args.at(1));
    const int scans = args.size() > 2 ? args.at(2).toInt() : 10'000;
    QImage flat(side, side, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    const QByteArray bomb = withScans(encoded(flat, "jpeg", true), scans);
    const QByteArray png = encoded(flat, "png", false);
    if (!save(out.filePath(QStringLiteral("bomb.jpg")), bomb) ||
        !save(out.filePath(QStringLiteral("big.png")), png)) {
        std::fprintf(stderr, "picture_bombs: cannot write into %s\n", qPrintable(out.path()));
        return 1;
    }
    std::printf("bomb.jpg %lld bytes, %d scans; big.png %lld bytes\n",
                static_cast<long long>(bomb.size()), scans, static_cast<long long>(png.size()));
    return 0;
}
