#pragma once

#include <QByteArray>

// A picture from the backend is drawn from its own bytes alone. Qt's SVG renderer would follow an
// <image> whose address is a plain path and draw that file from the user's disk, and it reads a
// style sheet named in a processing instruction, so an SVG is rewritten before it reaches the
// renderer: no document type (and with it no entity declarations), no processing instructions,
// no <image> but one that embeds a raster picture as a "data:" address, and no other reference
// that leaves the document.
namespace SvgSanitiser {

// True when the image reader would hand the bytes to its SVG decoder (plain or compressed).
[[nodiscard]] bool isSvg(const QByteArray &bytes);

// The document rewritten as described above; empty when it is not well-formed XML (a compressed
// document included: it is not read).
[[nodiscard]] QByteArray sanitised(const QByteArray &svg);

// What the picture decoder may read: any other format as it is, an SVG sanitised; empty for an SVG
// that cannot be.
[[nodiscard]] QByteArray selfContained(const QByteArray &picture);

} // namespace SvgSanitiser
