// Byte and bit output in the orders the SWF container uses: integers little-endian,
// bit fields most significant bit first, records padded with zero bits to a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png2swf {

using Bytes = std::vector<std::uint8_t>;

// Appends little-endian integers to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}

    void u8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v & 0xFFu)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFFu);
        u16(v >> 16);
    }
    void bytes(const std::uint8_t* data, std::size_t n) { out_.insert(out_.end(), data, data + n); }
    void bytes(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }

private:
    Bytes& out_;
};

// Packs bit fields most significant bit first into a byte vector. Call align() after a
// record to pad the last byte with zeros; byte-sized fields may follow only then.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    ~BitWriter() { align(); }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    // UB[n]: the low n bits of value (n <= 32).
    void ub(std::uint32_t value, unsigned n) {
        for (unsigned i = n; i-- > 0;) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> i) & 1u));
            if (++used_ == 8) flush();
        }
    }
    // SB[n]: two's complement in n bits; the caller sizes n with signed_bits().
    void sb(std::int32_t value, unsigned n) { ub(static_cast<std::uint32_t>(value), n); }

    void align() {
        if (used_ == 0) return;
        acc_ = static_cast<std::uint8_t>(acc_ << (8 - used_));
        flush();
    }

private:
    void flush() {
        out_.push_back(acc_);
        acc_ = 0;
        used_ = 0;
    }

    Bytes& out_;
    std::uint8_t acc_ = 0;
    unsigned used_ = 0;
};

// Fewest bits of a UB field that hold v.
inline unsigned unsigned_bits(std::uint32_t v) {
    unsigned n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Fewest bits of an SB field that hold v, sign bit included (0 needs none).
inline unsigned signed_bits(std::int32_t v) {
    if (v == 0) return 0;
    const std::uint32_t magnitude = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    return unsigned_bits(magnitude) + 1;
}

}  // namespace png2swf
