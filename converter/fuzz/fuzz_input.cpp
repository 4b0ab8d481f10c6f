#include "fuzz_input.h"

#include "bitmap.h"
#include "failure.h"
#include "frame_choice.h"
#include "frame_delta.h"
#include "input_list.h"
#include "options.h"
#include "png_decode.h"
#include "png_info.h"
#include "stored_bitmap.h"

#include <climits>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace png2swf {

namespace {

std::uint32_t pixel(const RgbaImage& img, std::size_t i) {
    std::uint32_t v;
    std::memcpy(&v, img.pixels.get() + 4 * i, 4);
    return v;
}
bool same(std::uint32_t a, std::uint32_t b) { return a == b || ((a | b) >> 24) == 0; }

// `v` over the white stage: round(c * a / 255) + 255 - a a channel, opaque.
std::uint32_t over_white(std::uint32_t v) {
    const std::uint32_t a = v >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((v >> shift & 0xFF) * a * 2 + 255) / 510 + 255 - a) << shift;
    return out;
}

// Compares `shown` with `now` and checks the patch: drawn over `shown`, it gives `now`;
// every changed pixel and each of its neighbours is opaque (`now` over the white stage),
// every other patch pixel fully transparent.
void check_patch(const RgbaImage& shown, const RgbaImage& now) {
    const ImageChange c = compare_images(shown, now);
    std::size_t changed = 0;
    auto is_changed = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t i = std::size_t(y) * now.width + x;
        return !same(pixel(shown, i), pixel(now, i));
    };
    for (std::size_t i = 0; i < std::size_t(now.width) * now.height; ++i) {
        const std::uint32_t a = pixel(shown, i), b = pixel(now, i);
        if (same(a, b)) continue;
        ++changed;
        const auto x = static_cast<std::uint32_t>(i % now.width), y = static_cast<std::uint32_t>(i / now.width);
        if (x < c.box.x || y < c.box.y || x >= c.box.x + c.box.w || y >= c.box.y + c.box.h) __builtin_trap();
    }
    if (changed != c.changed || c.over_limit) __builtin_trap();
    if (changed > 1 && !compare_images(shown, now, changed / 2).over_limit) __builtin_trap();
    if (!changed) return;
    const PixelRect box = with_margin(c.box, now.width, now.height);
    static RgbaImage patch;
    extract_patch(shown, now, box, patch);
    for (std::uint32_t y = 0; y < box.h; ++y)
        for (std::uint32_t x = 0; x < box.w; ++x) {
            const std::uint32_t ix = box.x + x, iy = box.y + y;
            bool near_change = false;
            for (std::uint32_t v = iy ? iy - 1 : 0; v <= iy + 1 && v < now.height; ++v)
                for (std::uint32_t u = ix ? ix - 1 : 0; u <= ix + 1 && u < now.width; ++u) near_change |= is_changed(u, v);
            const std::uint32_t p = pixel(patch, std::size_t(y) * box.w + x);
            const std::uint32_t want = pixel(now, std::size_t(iy) * now.width + ix);
            if (p != (near_change ? (want >> 24 == 0xFF ? want : over_white(want)) : 0u)) __builtin_trap();
        }
}

RgbaImage copy_of(const RgbaImage& img) {
    RgbaImage c;
    copy_image(img, c);
    return c;
}

// The image against the previous input of the same size, and against a copy of itself
// with some pixels changed (colour, alpha or both, chosen by the data).
void check_changes(const RgbaImage& img, const std::uint8_t* data, std::size_t size) {
    static RgbaImage before;
    if (before.pixels && before.width == img.width && before.height == img.height) {
        check_patch(before, img);
        check_patch(img, before);
    }
    RgbaImage other = copy_of(img);
    const std::uint8_t step = size ? data[size / 2] : 0;
    for (std::size_t i = step % 7; i < img.size(); i += 4 * (1 + step % 13)) other.pixels[i] ^= static_cast<std::uint8_t>(step | 1);
    check_patch(img, other);
    check_patch(other, img);
    before = std::move(other);
}

// The image through our PNG writer and back through the decoder: the same pixels (fully
// transparent ones as 0 0 0 0), unless it is stored as a lossless bitmap.
void check_stored_bitmap(const RgbaImage& img) {
    static Deflater deflater;
    static Scratch filtered;
    RgbaImage copy = copy_of(img);
    StoredBitmap stored = store_bitmap(copy, false, deflater, filtered);
    if (!stored.png) return;
    if (has_partial_alpha(img)) __builtin_trap();
    const RgbaImage back = decode_png(stored.png_data.data(), stored.png_size);
    if (back.width != img.width || back.height != img.height) __builtin_trap();
    for (std::size_t i = 0; i < std::size_t(img.width) * img.height; ++i) {
        const std::uint32_t p = pixel(img, i);
        if (pixel(back, i) != (p >> 24 ? p : 0u)) __builtin_trap();
    }
}

}  // namespace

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
        check_changes(img, data, size);
        check_stored_bitmap(img);
        const LosslessBitmap bm = encode_lossless(img, deflater);
        if (bm.zlib_size == 0 || (bm.format != 3 && bm.format != 5)) __builtin_trap();
        spare = std::move(img);
    } catch (const Failure&) {
    }
}

namespace {

// Bytes taken one after another; zeros once they run out.
struct ByteSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

RgbaImage small_image(ByteSource& in) {
    RgbaImage img;
    const std::uint32_t width = 1 + in.next() % 4;
    resize_image(img, width, 1 + in.next() % 3);
    const std::uint8_t style = in.next();
    for (std::size_t i = 0; i < img.size(); ++i) {
        const std::uint8_t b = in.next();
        // Few distinct values, so that images often agree; alpha mostly opaque or clear.
        img.pixels[i] = i % 4 == 3 ? (style & 1 ? std::uint8_t(b % 3 == 0 ? 0 : b % 3 == 1 ? 255 : b) : 255)
                                   : std::uint8_t(b % 4 * 85);
    }
    return img;
}

// A defined shape: its pixels and where a patch lies.
struct Shape {
    RgbaImage pixels;
    PixelRect box;
};

void play_and_check(bool whole_frames, const std::vector<RgbaImage>& images, const std::vector<std::size_t>& file_of,
                    const std::vector<std::size_t>& hash_of) {
    FrameChooser chooser(whole_frames, file_of, "out.swf");
    std::map<std::uint16_t, Shape> shapes;
    std::uint16_t whole = 0, patch = 0;  // shown at depths 1 and 2
    RgbaImage patch_pixels;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool repeat = file_of[i] != i;
        // Repeats of a file are not decoded with --whole-frames, as in the converter.
        RgbaImage pixels = copy_of(images[i]);
        RgbaImage* given = whole_frames && repeat ? nullptr : &pixels;
        const ImageHash hash = image_hash(images[hash_of[i]]);
        const SameContent same_as = [&](std::size_t earlier) { return same_image(images[earlier], images[i]); };
        FrameChoice c;
        try {
            c = chooser.choose(i, given, hash, patch_pixels, same_as);
        } catch (const Failure&) {
            __builtin_trap();  // a handful of images never runs out of ids
        }
        if (c.remove_patch || c.kind == FrameChoice::kDropPatch) patch = 0;
        switch (c.kind) {
            case FrameChoice::kWhole: shapes[c.shape_id] = {copy_of(images[i]), {}}; whole = c.shape_id; break;
            case FrameChoice::kShowWhole: whole = c.shape_id; break;
            case FrameChoice::kPatch: shapes[c.shape_id] = {copy_of(patch_pixels), c.box}; patch = c.shape_id; break;
            case FrameChoice::kShowPatch: patch = c.shape_id; break;
            default: break;
        }
        // What the player shows now must be image i.
        const auto shown = shapes.find(whole);
        if (shown == shapes.end()) __builtin_trap();
        const RgbaImage& want = images[i];
        const RgbaImage& base = shown->second.pixels;
        if (base.width != want.width || base.height != want.height) __builtin_trap();
        const Shape* over = patch ? &shapes.at(patch) : nullptr;
        for (std::uint32_t y = 0; y < want.height; ++y)
            for (std::uint32_t x = 0; x < want.width; ++x) {
                // Over the white stage: the whole image, and over it a patch pixel, which is
                // opaque or clear.
                std::uint32_t p = over_white(pixel(base, std::size_t(y) * want.width + x));
                if (over && x >= over->box.x && y >= over->box.y && x < over->box.x + over->box.w &&
                    y < over->box.y + over->box.h) {
                    const std::uint32_t q = pixel(over->pixels, std::size_t(y - over->box.y) * over->box.w + x - over->box.x);
                    if (q >> 24 == 0xFF) p = q;
                    else if (q != 0) __builtin_trap();
                }
                if (p != over_white(pixel(want, std::size_t(y) * want.width + x))) __builtin_trap();
            }
    }
}

}  // namespace

void fuzz_frame_choice(const std::uint8_t* data, std::size_t size) {
    ByteSource in{data, size};
    const std::size_t count = 1 + in.next() % 12;
    std::vector<RgbaImage> images;
    std::vector<std::size_t> file_of, hash_of;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t how = in.next();
        if (i > 0 && how % 4 == 0) {  // a repeat of an earlier file: the same pixels
            const std::size_t earlier = file_of[in.next() % i];
            images.push_back(copy_of(images[earlier]));
            file_of.push_back(earlier);
        } else {
            images.push_back(small_image(in));
            file_of.push_back(i);
        }
        // Now and then the hash of an earlier image: a chance or forged match.
        hash_of.push_back(i > 0 && how % 8 == 1 ? in.next() % i : i);
    }
    play_and_check(false, images, file_of, hash_of);
    play_and_check(true, images, file_of, hash_of);
}

void fuzz_input_list(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool null_separated : {false, true}) {
        const char separator = null_separated ? '\0' : '\n';
        std::vector<std::string> paths;
        try {
            paths = split_input_list(text, null_separated, "list");
        } catch (const UsageError&) {
            continue;
        }
        // Accepted: exactly the parts between separators, the last one may lack its own.
        std::string joined;
        for (const std::string& p : paths) {
            if (p.empty() || p.size() >= PATH_MAX || p.find(separator) != std::string::npos) __builtin_trap();
            if (!null_separated && p.find('\0') != std::string::npos) __builtin_trap();
            joined += p + separator;
        }
        if (joined != text && joined != std::string(text) + separator) __builtin_trap();
    }
}

void fuzz_all(const std::uint8_t* data, std::size_t size) {
    fuzz_png_input(data, size);
    fuzz_frame_choice(data, size);
    fuzz_input_list(data, size);
}

}  // namespace png2swf
