// Windows metafiles (the METAFILEPICT presentations of most embedded OLE
// objects), read record by record and drawn through a picture canvas. Every
// record is checked against its own size and the data's; records that are
// not drawn are stepped over by their size, never trusted for anything else.
// No Qt here: the toolkit's canvas paints, so that the viewer, the desktop's
// conversions and the command line draw a metafile the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/picture_canvas.h"

// The METAFILEPICT data that starts at bytes[at] and is size bytes long: its
// 8-byte header (mapping mode, extents, handle), then the metafile. Its
// records are drawn onto canvas, the metafile's window mapped onto width x
// height pixels. False, with nothing drawn, when the data is no metafile.
bool play_metafile_picture(const std::string& bytes, size_t at, size_t size, uint32_t width, uint32_t height,
                           picture_canvas& canvas);

// The size that such a metafile is drawn at on its own: its window's extent
// (its first SetWindowExt record), or else the METAFILEPICT's extents (in
// hundredths of a millimetre) at 96 pixels an inch; scaled down to at most
// max_side on each side, the shape kept. False when it tells no size.
bool metafile_picture_size(const std::string& bytes, size_t at, size_t size, uint32_t max_side, uint32_t* width,
                           uint32_t* height);
