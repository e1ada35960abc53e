#include "SvgSanitiser.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SvgSanitiser {

namespace {

// Compared without case and without prefix: the renderer reads "svg:image" as an image too, and
// whatever spelling it may take for a link, the sanitiser takes it for one.
bool isImage(QStringView elementName) {
    return elementName.compare(u"image", Qt::CaseInsensitive) == 0;
}

bool isLink(const QXmlStreamAttribute &attribute) {
    return attribute.name().compare(u"href", Qt::CaseInsensitive) == 0;
}

bool isEmbedded(QStringView link) {
    return link.startsWith(u"data:");
}

// A link that stays in the document: a fragment naming an element of it, or embedded content.
bool staysInside(QStringView link) {
    return link.startsWith(u'#') || isEmbedded(link);
}

// The renderer decodes an embedded picture with the image reader, which would render an embedded
// SVG as it stands: an <image> may embed raster pictures only. The payload is taken as the
// renderer takes it (whatever follows the last "base64,").
bool embedsRasterOnly(const QXmlStreamAttributes &attributes) {
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (!isLink(attribute))
            continue;
        const QString link = attribute.value().toString();
        if (!isEmbedded(link))
            return false;
        const qsizetype payload = link.lastIndexOf(QLatin1String("base64,"));
        if (payload >= 0 && isSvg(QByteArray::fromBase64(link.mid(payload + 7).toLatin1())))
            return false;
    }
    return true;
}

} // namespace

bool isSvg(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return QImageReader::imageFormat(&buffer).startsWith("svg");
}

QByteArray sanitised(const QByteArray &svg) {
    QXmlStreamReader reader(svg);
    // Names as the renderer sees them: it reads with namespace processing off, so a prefix is
    // part of the name and an undeclared one is no error.
    reader.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int droppedDepth = 0; // > 0 inside an element that is left out, with all it contains
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement:
            if (droppedDepth > 0 ||
                (isImage(reader.name()) && !embedsRasterOnly(reader.attributes()))) {
                ++droppedDepth;
                break;
            }
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (isLink(attribute) && !staysInside(attribute.value()))
                    continue;
                writer.writeAttribute(attribute.qualifiedName().toString(),
                                      attribute.value().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            if (droppedDepth > 0)
                --droppedDepth;
            else
                writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (droppedDepth > 0)
                break;
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // The document type with its entity declarations, unresolved entity references,
            // processing instructions (a style sheet to load), comments: none is drawn.
            break;
        }
    }
    if (reader.hasError())
        return {};
    return out;
}

QByteArray selfContained(const QByteArray &picture) {
    return isSvg(picture) ? sanitised(picture) : picture;
}

} // namespace SvgSanitiser
