// The reading half of QrDecoder: it needs ZXing, so it lives in the camera module.
#include "kit/ui/camera/QrDecoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QPainter>

#include <algorithm>

namespace kit {

QImage QrDecoder::prepared(const QImage &image) {
    if (image.isNull())
        return {};
    QImage frame = image;
    if (std::max(frame.width(), frame.height()) > maxSide)
        frame = frame.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (frame.hasAlphaChannel()) {
        // A transparent background would turn black in grayscale and swallow the dark modules.
        QImage opaque(frame.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, frame);
        painter.end();
        frame = opaque;
    }
    return frame.convertToFormat(QImage::Format_Grayscale8);
}

QStringList QrDecoder::decode(const QImage &image) {
    const QImage gray = prepared(image);
    if (gray.isNull())
        return {};
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);

    ZXing::Results results;
    try {
        results = ZXing::ReadBarcodes(view, hints);
    } catch (...) {
        // Whatever the camera shows, a frame that cannot be read is just a frame without a code.
        return {};
    }
    QStringList codes;
    for (const auto &result : results) {
        if (result.isValid() && result.format() == ZXing::BarcodeFormat::QRCode)
            codes.append(QString::fromStdString(result.text()));
    }
    return codes;
}

} // namespace kit
