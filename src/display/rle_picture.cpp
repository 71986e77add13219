// The run-length picture: a colour count, the colours (passed over), the
// width and height, then each row as codes: 0x80 n skips n pixels, n below
// 0x80 repeats the next byte n times, 0x80 + n copies the next n bytes.
#include "display/rle_picture.h"

#include <algorithm>
#include <vector>

#include "core/files.h"
#include "display/fatal.h"
#include "display/ports.h"
#include "platform/files.h"

namespace {
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

int32_t DecodeRlePicture(const uint8_t* data, size_t size, Port* port) {
    if (!data || !port) return 0;
    size_t pos = 0;
    if (size < 2) return 0;
    size_t colours = ReadU16(data);
    pos = 2 + 3 * colours;   // the colours are passed over
    if (pos > size || size - pos < 4) return 0;
    int width = ReadU16(data + pos);
    int height = ReadU16(data + pos + 2);
    pos += 4;

    uint8_t* px = PortLock(port);
    if (!px) return 0;
    // A run that passes the row or the port is cut there; the codes of the
    // row are still read to its end.
    int limit = std::min(width, PortDrawWidth(port));
    int rowsInPort = PortDrawHeight(port);
    int32_t rows = 0;
    for (int r = 0; r < height; ++r) {
        uint8_t* row = r < rowsInPort ? px + size_t(r) * port->pitch : nullptr;
        int col = 0;
        while (col < width) {
            if (size - pos < 2) goto done;   // every code is followed by at least one byte
            uint8_t code = data[pos++];
            if (code == 0x80) {
                col += data[pos++];
            } else if (code < 0x80) {
                uint8_t v = data[pos++];
                for (int i = 0; i < code; ++i, ++col)
                    if (row && col < limit) row[col] = v;
            } else {
                int count = code & 0x7F;
                if (size - pos < size_t(count)) goto done;
                for (int i = 0; i < count; ++i, ++col)
                    if (row && col < limit) row[col] = data[pos + i];
                pos += size_t(count);
            }
        }
        ++rows;
    }
done:
    PortUnlock(port);
    return rows;
}

int16_t LoadRlePicture(const char* path, Port* port) {
    SetErrorFileName(path);
    int32_t file = 0;
    if (!CoreFileOpen(path, &file, 1)) GraphicsFatalFile(1, 0, path ? path : "", plat::FileErrorText());
    // The file is read into the work port's memory, never more than it holds.
    uint8_t* scratch = PortLock(&GeneralPort);
    int32_t count = scratch ? int32_t(GeneralPort.pitch) * GeneralPort.rows : 0;
    if (!scratch || !CoreFileRead(file, scratch, &count)) count = 0;
    CoreFileClose(file);
    if (scratch && port) {
        if (port == &GeneralPort) {
            // Decoding into the work port itself would overwrite the codes.
            std::vector<uint8_t> copy(scratch, scratch + count);
            DecodeRlePicture(copy.data(), copy.size(), port);
        } else {
            DecodeRlePicture(scratch, size_t(count), port);
        }
    }
    if (scratch) PortUnlock(&GeneralPort);
    return 0;
}

