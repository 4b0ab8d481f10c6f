#include "fuzz_input.h"

#include "bitmap.h"
#include "failure.h"
#include "png_decode.h"
#include "png_info.h"

namespace png2swf {

void fuzz_png_input(const std::uint8_t* data, std::size_t size) {
    try {
        check_png_chunks(data, size);
    } catch (const Failure&) {
    }
    try {
        // Small images only, so that the fuzzer explores data rather than allocations.
        // The pixel buffer and the encoder's scratch memory carry over from one input to
        // the next, as they do from image to image in a worker thread.
        static RgbaImage spare;
        static Deflater deflater;
        RgbaImage img = decode_png(data, size, 1024, std::move(spare));
        const LosslessBitmap bm = encode_lossless(img, deflater);
        if (bm.zlib_size == 0 || (bm.format != 3 && bm.format != 5)) __builtin_trap();
        spare = std::move(img);
    } catch (const Failure&) {
    }
}

}  // namespace png2swf
