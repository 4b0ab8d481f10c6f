#include "swf_player.h"

#include "png_decode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace testing_png2swf {

namespace {

struct Bits {
    const std::vector<std::uint8_t>& d;
    std::size_t bit;
    std::uint32_t ub(unsigned n) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= d.size()) throw std::runtime_error("shape data past the end of its tag");
            v = v << 1 | ((d[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return v;
    }
    std::int32_t sb(unsigned n) {
        if (n == 0) return 0;
        const std::uint32_t v = ub(n);
        return static_cast<std::int32_t>(v >> (n - 1) ? std::int64_t(v) - (std::int64_t(1) << n) : std::int64_t(v));
    }
    std::size_t byte() { return (bit + 7) / 8; }
    void align() { bit = byte() * 8; }
};

std::uint32_t u16(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 2 > d.size()) throw std::runtime_error("field past the end of its tag");
    return d[at] | d[at + 1] << 8;
}

// A MATRIX with the parts a bitmap slideshow may use: scale and translation.
struct Matrix {
    double sx = 1, sy = 1;
    std::int32_t tx = 0, ty = 0;
};
Matrix read_matrix(Bits& bits) {
    Matrix m;
    if (bits.ub(1)) {
        const unsigned n = bits.ub(5);
        m.sx = bits.sb(n) / 65536.0;
        m.sy = bits.sb(n) / 65536.0;
    }
    if (bits.ub(1)) {
        const unsigned n = bits.ub(5);
        if (bits.sb(n) != 0 || bits.sb(n) != 0) throw std::runtime_error("rotation is not supported");
    }
    const unsigned n = bits.ub(5);
    m.tx = bits.sb(n);
    m.ty = bits.sb(n);
    bits.align();
    return m;
}

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> premultiplied;  // RGBA
};

// One filled rectangle of a shape, in twips, with its bitmap fill.
struct FilledRect {
    std::int32_t x0, y0, x1, y1;
    int bitmap;
    Matrix fill;
};

std::vector<FilledRect> read_shape(const SwfTag& tag, int& id) {
    const auto& d = tag.body;
    id = static_cast<int>(u16(d, 0));
    Bits bits{d, 16};
    const unsigned rn = bits.ub(5);
    for (int i = 0; i < 4; ++i) bits.sb(rn);
    bits.align();
    std::size_t at = bits.byte();
    unsigned count = d.at(at++);
    if (count == 0xFF && tag.code != 2) {
        count = u16(d, at);
        at += 2;
    }
    struct Fill {
        int bitmap;
        Matrix m;
    };
    std::vector<Fill> fills;
    for (unsigned i = 0; i < count; ++i) {
        const int type = d.at(at++);
        if (type < 0x40 || type > 0x43) throw std::runtime_error("only bitmap fills are supported");
        if (type == 0x40 || type == 0x42) throw std::runtime_error("repeating bitmap fills are not supported");
        Fill f;
        f.bitmap = static_cast<int>(u16(d, at));
        bits.bit = (at + 2) * 8;
        f.m = read_matrix(bits);
        at = bits.byte();
        fills.push_back(f);
    }
    if (d.at(at++) != 0) throw std::runtime_error("line styles are not supported");
    bits.bit = at * 8;
    const unsigned fill_bits = bits.ub(4), line_bits = bits.ub(4);
    std::vector<FilledRect> rects;
    // Each path from a move to the next must be a closed axis-aligned rectangle.
    std::int32_t x = 0, y = 0;
    int fill = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> path;
    auto close_path = [&] {
        if (path.empty()) return;
        if (path.size() != 5 || path.front() != path.back()) throw std::runtime_error("a path is not a closed rectangle");
        std::int32_t x0 = path[0].first, x1 = x0, y0 = path[0].second, y1 = y0;
        for (const auto& p : path) {
            x0 = std::min(x0, p.first);
            x1 = std::max(x1, p.first);
            y0 = std::min(y0, p.second);
            y1 = std::max(y1, p.second);
        }
        if (fill < 1 || fill > static_cast<int>(fills.size())) throw std::runtime_error("fill style out of range");
        rects.push_back({x0, y0, x1, y1, fills[fill - 1].bitmap, fills[fill - 1].m});
        path.clear();
    };
    for (;;) {
        if (bits.ub(1) == 0) {  // style change or end
            const unsigned flags = bits.ub(5);
            if (flags == 0) break;
            if (flags & 0x10) throw std::runtime_error("new styles are not supported");
            if (flags & 0x01) {
                close_path();
                const unsigned n = bits.ub(5);
                x = bits.sb(n);
                y = bits.sb(n);
            }
            if (flags & 0x02) {
                const unsigned f0 = bits.ub(fill_bits);
                if (f0) fill = static_cast<int>(f0);
            }
            if (flags & 0x04) {
                const unsigned f1 = bits.ub(fill_bits);
                if (f1) fill = static_cast<int>(f1);
            }
            if (flags & 0x08) bits.ub(line_bits);
            if (path.empty()) path.push_back({x, y});
            continue;
        }
        if (bits.ub(1) == 0) throw std::runtime_error("curves are not supported");
        const unsigned n = bits.ub(4) + 2;
        if (bits.ub(1)) {
            x += bits.sb(n);
            y += bits.sb(n);
        } else if (bits.ub(1)) {
            y += bits.sb(n);
        } else {
            x += bits.sb(n);
        }
        // Consecutive edges along one line (a long side split up) count as one.
        if (path.size() >= 2) {
            const auto& a = path[path.size() - 2];
            const auto& b = path.back();
            if ((a.first == b.first && b.first == x) || (a.second == b.second && b.second == y)) path.pop_back();
        }
        path.push_back({x, y});
    }
    close_path();
    return rects;
}

// PNG data in a DefineBitsJPEG2 tag, premultiplied as Ruffle does: floor(c * a / 255).
Bitmap png_bitmap(const SwfTag& tag) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (tag.body.size() < 10 || !std::equal(kSignature, kSignature + 8, tag.body.begin() + 2))
        throw std::runtime_error("DefineBitsJPEG2 without PNG data");
    const png2swf::RgbaImage image = png2swf::decode_png(tag.body.data() + 2, tag.body.size() - 2);
    Bitmap b{static_cast<int>(image.width), static_cast<int>(image.height),
             std::vector<std::uint8_t>(image.pixels.get(), image.pixels.get() + image.size())};
    for (std::size_t i = 0; i < b.premultiplied.size(); i += 4)
        for (int c = 0; c < 3; ++c) b.premultiplied[i + c] = static_cast<std::uint8_t>(b.premultiplied[i + c] * b.premultiplied[i + 3] / 255);
    return b;
}

struct Object {
    int character = 0;
    Matrix m;
};

}  // namespace

PlayedMovie play_swf(const SwfMovie& movie, const Sampling& sampling) {
    PlayedMovie out;
    out.width = movie.stage_xmax / 20;
    out.height = movie.stage_ymax / 20;
    std::uint8_t background[3] = {0, 0, 0};
    std::map<int, Bitmap> bitmaps;
    std::map<int, std::vector<FilledRect>> shapes;
    std::map<int, Object> list;  // by depth, drawn bottom first

    auto draw = [&] {
        std::vector<std::uint8_t> frame(std::size_t(out.width) * out.height * 4);
        for (std::size_t i = 0; i < frame.size(); i += 4)
            frame[i] = background[0], frame[i + 1] = background[1], frame[i + 2] = background[2], frame[i + 3] = 255;
        for (const auto& [depth, obj] : list) {
            const auto shape = shapes.find(obj.character);
            if (shape == shapes.end()) throw std::runtime_error("placed character " + std::to_string(obj.character) + " is not a shape");
            if (obj.m.sx != 1 || obj.m.sy != 1) throw std::runtime_error("scaled placements are not supported");
            const auto shifted = sampling.fill_by_depth.find(depth);
            const Shift edge = sampling.edges, fill = shifted == sampling.fill_by_depth.end() ? Shift{} : shifted->second;
            for (const FilledRect& r : shape->second) {
                const auto bm = bitmaps.find(r.bitmap);
                if (bm == bitmaps.end()) throw std::runtime_error("fill uses an undefined bitmap");
                const Bitmap& b = bm->second;
                for (int py = 0; py < out.height; ++py)
                    for (int px = 0; px < out.width; ++px) {
                        // Pixel centre in the shape's twips, for its edges and for its fill.
                        const double cx = (px + 0.5 + edge.x) * 20 - obj.m.tx, cy = (py + 0.5 + edge.y) * 20 - obj.m.ty;
                        if (cx < r.x0 || cx >= r.x1 || cy < r.y0 || cy >= r.y1) continue;
                        const double fx = (px + 0.5 + fill.x) * 20 - obj.m.tx, fy = (py + 0.5 + fill.y) * 20 - obj.m.ty;
                        const int bx = std::clamp(static_cast<int>(std::floor((fx - r.fill.tx) / r.fill.sx)), 0, b.width - 1);
                        const int by = std::clamp(static_cast<int>(std::floor((fy - r.fill.ty) / r.fill.sy)), 0, b.height - 1);
                        const std::uint8_t* s = &b.premultiplied[(std::size_t(by) * b.width + bx) * 4];
                        std::uint8_t* p = &frame[(std::size_t(py) * out.width + px) * 4];
                        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255, s[c] + (p[c] * (255 - s[3]) + 127) / 255));
                    }
            }
        }
        out.frames.push_back(std::move(frame));
        out.most_objects = std::max(out.most_objects, static_cast<int>(list.size()));
    };

    for (const SwfTag& t : movie.tags) {
        switch (t.code) {
            case 0: case 69: break;
            case 9:
                for (int c = 0; c < 3; ++c) background[c] = t.body.at(c);
                break;
            case 20: case 36: {
                const SwfBitmap b = parse_bitmap(t);
                if (bitmaps.count(b.id) || shapes.count(b.id)) throw std::runtime_error("character id defined twice");
                bitmaps[b.id] = Bitmap{b.width, b.height, bitmap_premultiplied_rgba(b)};
                ++out.bitmaps;
                break;
            }
            case 21: {
                const int id = static_cast<int>(u16(t.body, 0));
                if (bitmaps.count(id) || shapes.count(id)) throw std::runtime_error("character id defined twice");
                bitmaps[id] = png_bitmap(t);
                ++out.bitmaps;
                ++out.png_bitmaps;
                break;
            }
            case 2: case 22: {
                int id = 0;
                auto rects = read_shape(t, id);
                out.most_pieces = std::max(out.most_pieces, static_cast<int>(rects.size()));
                for (const FilledRect& r : rects) {
                    const auto bm = bitmaps.find(r.bitmap);
                    out.shapes_show_whole_bitmaps &= rects.size() == 1 && bm != bitmaps.end() && r.fill.sx == 20 &&
                                                     r.fill.sy == 20 && r.fill.tx == r.x0 && r.fill.ty == r.y0 &&
                                                     r.x1 - r.x0 == 20 * bm->second.width && r.y1 - r.y0 == 20 * bm->second.height;
                }
                if (bitmaps.count(id) || shapes.count(id)) throw std::runtime_error("character id defined twice");
                shapes[id] = std::move(rects);
                break;
            }
            case 26: {
                const auto& d = t.body;
                const int flags = d.at(0);
                if (flags & 0xF8) throw std::runtime_error("PlaceObject2 flags beyond character, matrix and move");
                const int depth = static_cast<int>(u16(d, 1));
                std::size_t at = 3;
                const bool move = flags & 0x01, has_character = flags & 0x02, has_matrix = flags & 0x04;
                const auto existing = list.find(depth);
                if (move != (existing != list.end()))
                    throw std::runtime_error(move ? "move or replace at an empty depth" : "place at a taken depth");
                Object obj = move ? existing->second : Object{};
                if (has_character) {
                    obj.character = static_cast<int>(u16(d, at));
                    at += 2;
                    if (!shapes.count(obj.character)) throw std::runtime_error("placing an undefined shape");
                } else if (!move) {
                    throw std::runtime_error("a new placement without a character");
                }
                if (has_matrix) {
                    Bits bits{d, at * 8};
                    obj.m = read_matrix(bits);
                }
                list[depth] = obj;
                break;
            }
            case 28:
                if (!list.erase(static_cast<int>(u16(t.body, 0)))) throw std::runtime_error("removing an empty depth");
                break;
            case 1: draw(); break;
            default: throw std::runtime_error("unsupported tag " + std::to_string(t.code));
        }
    }
    return out;
}

std::vector<std::uint8_t> expected_frame(const std::vector<std::uint8_t>& image, int width, int height,
                                         int stage_width, int stage_height) {
    std::vector<std::uint8_t> frame(std::size_t(stage_width) * stage_height * 4, 255);
    const int ox = (stage_width - width) / 2, oy = (stage_height - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = &image[(std::size_t(y) * width + x) * 4];
            std::uint8_t* p = &frame[(std::size_t(y + oy) * stage_width + x + ox) * 4];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::lround(s[c] * s[3] / 255.0) + (255 - s[3]));
        }
    return frame;
}

}  // namespace testing_png2swf
