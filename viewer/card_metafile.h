// Windows metafiles (the METAFILEPICT presentations of most embedded OLE
// objects) and the DIBs in their records as the viewer's images: the card
// store's metafile reader and pixel decoder, drawn by the toolkit's painter
// (convert/metafile_pixels), each image of a bounded size.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

// The METAFILEPICT data that starts at bytes[at] and is size bytes long: its
// 8-byte header (mapping mode, extents, handle), then the metafile. Drawn
// into an image of the given size (each side at most 1,024 pixels) on a
// transparent ground; a null image when the data is no metafile.
QImage draw_metafile_picture(const std::string& bytes, size_t at, size_t size, QSize drawn);

// A packed DIB at bytes[at], size bytes long, as the picture code draws it;
// metafile records carry them.
QImage decode_dib(const std::string& bytes, size_t at, size_t size);
