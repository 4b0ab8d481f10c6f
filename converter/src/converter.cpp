#include "converter.h"

#include "bitmap.h"
#include "failure.h"
#include "frame_choice.h"
#include "frame_delta.h"
#include "identical_files.h"
#include "input_file.h"
#include "memory_budget.h"
#include "output_file.h"
#include "png_decode.h"
#include "stored_bitmap.h"
#include "swf.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace png2swf {

namespace {

std::string dimensions(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string seconds_text(double s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g s", s);
    return buf;
}

// Player limits on bitmap size (Flash Player 10), beyond which older players show nothing.
constexpr std::uint32_t kOldPlayerSide = 8191;
constexpr std::uint64_t kOldPlayerPixels = 16777215;

// How much of a file is read: all of it, unless it is larger than any PNG of its size is
// (16-bit RGBA stored uncompressed, and a megabyte of other chunks); then only up to the
// end of IEND, so that data appended after the image is never read into memory.
std::uint64_t bytes_to_read(InputFile& file, const PngHeader& h) {
    const auto size = static_cast<std::uint64_t>(file.status().st_size);
    const std::uint64_t largest_plain = std::uint64_t(h.width) * h.height * 8 + h.height + (1u << 20);
    return size <= largest_plain ? size : file.png_data_length();
}

}  // namespace

MoviePlan plan_movie(const Options& options, const WarningSink& warn) {
    // Before any file is opened: a long list must not be read only to be refused.
    if (options.inputs.size() > swf::kMaxFrames)
        throw Failure(output_name(options.output),
                      "too many images (a movie holds at most " + std::to_string(swf::kMaxFrames) + " frames)");
    MoviePlan plan;
    plan.images.reserve(options.inputs.size());
    std::map<std::pair<dev_t, ino_t>, std::size_t> seen;
    for (const std::string& path : options.inputs) {
        MoviePlan::Image img;
        img.path = path;
        img.first = plan.images.size();
        InputFile file(path);
        std::uint8_t head[kPngHeaderSize];
        const std::size_t got = file.read_start(head, sizeof head);
        try {
            img.header = read_png_header(head, got);
        } catch (const Failure& f) {
            throw Failure(path, f.reason());
        }
        const PngHeader& h = img.header;
        if (h.width > swf::kMaxSide || h.height > swf::kMaxSide)
            throw Failure(path, "image too large: " + dimensions(h.width, h.height) + " (the limit is " +
                                    std::to_string(swf::kMaxSide) + " pixels a side)");
        const auto key = std::make_pair(file.status().st_dev, file.status().st_ino);
        const auto it = seen.find(key);
        if (it != seen.end()) {
            // The same file again: show the shape defined for it before.
            const MoviePlan::Image& earlier = plan.images[it->second];
            img.first = it->second;
            img.embed = earlier.embed;
            img.read_bytes = earlier.read_bytes;
        } else {
            seen.emplace(key, img.first);
            img.read_bytes = bytes_to_read(file, h);
            img.embed = options.embed_png;
            if (h.width > kOldPlayerSide || h.height > kOldPlayerSide ||
                std::uint64_t(h.width) * h.height > kOldPlayerPixels)
                warn(path, "warning: " + dimensions(h.width, h.height) +
                               " pixels is more than older players show (8191 pixels a side and "
                               "16,777,215 pixels in all)");
        }
        plan.stage_width = std::max(plan.stage_width, h.width);
        plan.stage_height = std::max(plan.stage_height, h.height);
        plan.images.push_back(std::move(img));
    }
    // Copies of a file under other names are one picture too; only when the movie would
    // not hold the files are they all read to find them, before any is decoded.
    if (seen.size() > kMaxDifferentFiles && share_identical_files(plan) > kMaxDifferentFiles)
        throw Failure(output_name(options.output), too_many_files_reason());
    for (MoviePlan::Image& img : plan.images) {
        img.x_twips = static_cast<std::int32_t>(centred_offset(plan.stage_width, img.header.width)) * swf::kTwipsPerPixel;
        img.y_twips = static_cast<std::int32_t>(centred_offset(plan.stage_height, img.header.height)) * swf::kTwipsPerPixel;
    }

    const auto n = static_cast<std::uint32_t>(plan.images.size());
    plan.timing = plan_timing(options.rate, n);
    if (plan.timing.lowered)
        warn("", "warning: the rate is lowered to 127.99 images per second, the most players show");
    if (plan.timing.error() > 0.001)
        warn("", "warning: each image shows for " + seconds_text(plan.timing.seconds_per_image()) + " instead of " +
                     seconds_text(1.0 / options.rate) + ", the closest the format allows");
    plan.frame_count = n * plan.timing.hold;
    if (plan.frame_count > 16000)
        warn("", "warning: the movie has " + std::to_string(plan.frame_count) +
                     " frames; Flash Player stops playing after 16000");
    return plan;
}

namespace {

// The bytes one image adds to the movie: [bitmap tag head, bitmap data,] shape,
// display list changes and frames.
struct FrameBytes {
    Bytes head;
    Scratch data;  // goes back to the workers once written
    std::size_t data_size = 0;
    Bytes tail;
    std::optional<Failure> error;
};

// Memory a worker thread keeps from one image to the next, so that big buffers are not
// allocated (and page-faulted in) again for every image.
struct WorkerMemory {
    RgbaImage pixels;
    RgbaImage patch;
    Scratch filtered;  // PNG rows
    Scratch file;
};

// The bitmap tag of `pixels` (clobbered) into `out`: PNG data or a lossless bitmap (see
// store_bitmap).
void add_bitmap(FrameBytes& out, RgbaImage& pixels, std::uint16_t id, bool lossless_only, Deflater& deflater,
                WorkerMemory& memory, Scratch recycled) {
    StoredBitmap bm = store_bitmap(pixels, lossless_only, deflater, memory.filtered, std::move(recycled));
    if (bm.png) {
        swf::define_bits_jpeg2_head(out.head, id, static_cast<std::uint32_t>(bm.png_size));
        out.data = std::move(bm.png_data);
        out.data_size = bm.png_size;
        return;
    }
    const LosslessBitmap& lossless = bm.lossless;
    if (lossless.zlib_size + 8 > swf::kMaxTagBody)
        throw Failure("image too large: its data does not fit into one SWF bitmap (2 GB)");
    swf::define_bits_lossless_head(out.head, lossless.with_alpha, id, lossless.format,
                                   static_cast<std::uint16_t>(lossless.width), static_cast<std::uint16_t>(lossless.height),
                                   lossless.table_entries, static_cast<std::uint32_t>(lossless.zlib_size));
    out.data = std::move(bm.lossless.zlib_data);
    out.data_size = lossless.zlib_size;
}

// Builds one image's bytes. `choose` decides, in input order, what the image adds to the
// display list; it is called exactly once, after decoding and before compressing, so that
// workers compress in parallel.
template <typename Choose>
FrameBytes build_frame(const MoviePlan& plan, std::size_t index, bool whole_frames, Deflater& deflater,
                       WorkerMemory& memory, Scratch recycled, Choose&& choose) {
    const MoviePlan::Image& img = plan.images[index];
    FrameBytes out;
    const std::uint32_t w = img.header.width, h = img.header.height;
    // Repeats of a file need no decoding when only the file tells what is shown.
    const bool decode = !img.embed && (!whole_frames || img.first == index);
    const bool embed = img.embed && img.first == index;
    std::size_t embedded_size = 0;
    try {
        if (decode || embed) {
            InputFile file(img.path);
            // Embedded files go into the movie as they are; others are only decoded.
            Scratch& bytes = embed ? recycled : memory.file;
            const std::size_t size = file.read_all(bytes, img.read_bytes);
            if (embed) {
                const std::size_t png_size = check_png_chunks(bytes.data(), size);  // without data after IEND
                const PngHeader now = read_png_header(bytes.data(), png_size);
                if (now.width != w || now.height != h)
                    throw Failure("the file changed while it was being converted");
                if (png_size + 2 > swf::kMaxTagBody) throw Failure("the file is too large to put into a movie");
                embedded_size = png_size;
            } else {
                memory.pixels = decode_png(bytes.data(), size, swf::kMaxSide, std::move(memory.pixels));
                if (memory.pixels.width != w || memory.pixels.height != h)
                    throw Failure("the file changed while it was being converted");
            }
        }
    } catch (const Failure& f) {
        throw Failure(img.path, f.reason());
    }

    const ImageHash hash = decode ? image_hash(memory.pixels) : ImageHash{};
    const FrameChoice choice = choose(decode ? &memory.pixels : nullptr, hash, memory.patch);
    try {
        switch (choice.kind) {
            case FrameChoice::kWhole:
                if (embed) {
                    swf::define_bits_jpeg2_head(out.head, choice.bitmap_id, static_cast<std::uint32_t>(embedded_size));
                    out.data = std::move(recycled);
                    out.data_size = embedded_size;
                } else {
                    add_bitmap(out, memory.pixels, choice.bitmap_id, whole_frames, deflater, memory, std::move(recycled));
                }
                swf::define_bitmap_shape(out.tail, choice.shape_id, choice.bitmap_id, w, h);
                break;
            case FrameChoice::kPatch:
                add_bitmap(out, memory.patch, choice.bitmap_id, whole_frames, deflater, memory, std::move(recycled));
                swf::define_bitmap_shape(out.tail, choice.shape_id, choice.bitmap_id, choice.box.w, choice.box.h);
                break;
            default:
                break;
        }
    } catch (const Failure& f) {
        throw Failure(img.path, f.reason());
    }
    if (choice.remove_patch) swf::remove_object(out.tail, kPatchDepth);
    if (choice.kind == FrameChoice::kWhole || choice.kind == FrameChoice::kShowWhole)
        swf::place_object(out.tail, choice.shape_id, choice.replace_whole, img.x_twips, img.y_twips, kWholeDepth);
    if (choice.kind == FrameChoice::kPatch || choice.kind == FrameChoice::kShowPatch)
        swf::place_object(out.tail, choice.shape_id, choice.replace_patch,
                          img.x_twips + static_cast<std::int32_t>(choice.box.x) * swf::kTwipsPerPixel,
                          img.y_twips + static_cast<std::int32_t>(choice.box.y) * swf::kTwipsPerPixel, kPatchDepth);
    for (std::uint32_t k = 0; k < plan.timing.hold; ++k) swf::show_frame(out.tail);
    return out;
}

// Whether `earlier` shows the pixels that `now`, just decoded into memory.pixels, holds:
// the same bytes, or else the same pixels once decoded into memory.patch (free until the
// chooser writes a patch, which it does only after this check). A file that
// can no longer be read counts as different, so the image is stored again.
bool same_pixels(const MoviePlan::Image& earlier, const MoviePlan::Image& now, WorkerMemory& memory) {
    if (same_bytes(earlier.path, now.path)) return true;
    try {
        InputFile file(earlier.path);
        const std::size_t size = file.read_all(memory.file, earlier.read_bytes);
        memory.patch = decode_png(memory.file.data(), size, swf::kMaxSide, std::move(memory.patch));
    } catch (const Failure&) {
        return false;
    }
    return same_image(memory.patch, memory.pixels);
}

std::vector<std::size_t> first_of_each(const MoviePlan& plan) {
    std::vector<std::size_t> first;
    first.reserve(plan.images.size());
    for (const MoviePlan::Image& img : plan.images) first.push_back(img.first);
    return first;
}

// Builds frames on worker threads and hands them over in input order, keeping at most
// `window` finished or unfinished frames ahead of the writer, so memory stays bounded.
class FramePipeline {
public:
    FramePipeline(const MoviePlan& plan, const Options& options, unsigned threads)
        : plan_(plan),
          whole_frames_(options.whole_frames),
          chooser_(options.whole_frames, first_of_each(plan), output_name(options.output)),
          window_(threads + 1),
          slots_(window_) {
        for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }
    ~FramePipeline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        more_room_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    // The frame at `index`; frames must be taken in order.
    FrameBytes take(std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto& slot = slots_[index % window_];
        frame_ready_.wait(lock, [&] { return slot.has_value(); });
        FrameBytes f = std::move(*slot);
        slot.reset();
        taken_ = index + 1;
        lock.unlock();
        more_room_.notify_all();
        return f;
    }

    // Hands a written frame's data buffer back for reuse.
    void recycle(Scratch buffer) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < window_) free_.push_back(std::move(buffer));
    }

private:
    void work() {
        std::unique_ptr<Deflater> deflater;
        WorkerMemory memory;
        for (;;) {
            std::size_t index;
            Scratch recycled;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                more_room_.wait(lock, [&] { return stop_ || next_ < taken_ + window_; });
                if (stop_ || next_ >= plan_.images.size()) return;
                index = next_++;
                if (!free_.empty()) {
                    recycled = std::move(free_.back());
                    free_.pop_back();
                }
            }
            FrameBytes f;
            // Images are compared one after another, in order; everything else runs in parallel.
            bool chosen = false;
            const SameContent same_as = [&](std::size_t earlier) {
                return same_pixels(plan_.images[earlier], plan_.images[index], memory);
            };
            auto choose = [&](RgbaImage* pixels, const ImageHash& hash, RgbaImage& patch) {
                wait_turn(index);
                chosen = true;
                struct PassTurn {
                    FramePipeline* pipeline;
                    ~PassTurn() { pipeline->pass_turn(); }
                } pass{this};
                return chooser_.choose(index, pixels, hash, patch, same_as);
            };
            try {
                if (!deflater) deflater = std::make_unique<Deflater>();
                f = build_frame(plan_, index, whole_frames_, *deflater, memory, std::move(recycled), choose);
            } catch (const Failure& e) {
                f.error = e;
            } catch (const std::bad_alloc&) {
                f.error = Failure(plan_.images[index].path, "not enough memory to convert this image");
            } catch (const std::exception& e) {
                f.error = Failure(plan_.images[index].path, e.what());
            }
            if (!chosen) {  // failed before its turn: later images must not wait for it
                wait_turn(index);
                pass_turn();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slots_[index % window_] = std::move(f);
            }
            frame_ready_.notify_all();
        }
    }

    void wait_turn(std::size_t index) {
        std::unique_lock<std::mutex> lock(turn_mutex_);
        turn_changed_.wait(lock, [&] { return turn_ == index; });
    }
    void pass_turn() {
        {
            std::lock_guard<std::mutex> lock(turn_mutex_);
            ++turn_;
        }
        turn_changed_.notify_all();
    }

    const MoviePlan& plan_;
    const bool whole_frames_;
    FrameChooser chooser_;  // used only by the worker whose turn it is
    std::mutex turn_mutex_;
    std::condition_variable turn_changed_;
    std::size_t turn_ = 0;  // the image whose turn it is to be compared
    const std::size_t window_;
    std::vector<std::optional<FrameBytes>> slots_;
    std::vector<Scratch> free_;  // written frames' buffers
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable frame_ready_;
    std::condition_variable more_room_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    bool stop_ = false;
};

}  // namespace

namespace {

// Replacing an input with the movie would destroy it. Compared by identity, so that
// "./a.png", a link to it and a second hard link are all found; and by content, as the
// same file seen through another file system (a FUSE view of its folder) has another
// identity. A file that holds an input's bytes is not replaced either.
void refuse_output_among_inputs(const Options& options, const AtomicFile& out) {
    const struct stat* existing = out.existing_file();
    for (const std::string& path : options.inputs) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (out.replaces(st) || (existing && S_ISREG(st.st_mode) && st.st_size == existing->st_size &&
                                 same_bytes(path, out.path())))
            throw Failure(output_name(options.output), "the output is also an input");
    }
}

// Processors this process may run on (its CPU affinity), at least 1.
unsigned usable_processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace

void convert(const Options& options, const WarningSink& warn, const ProgressSink& progress) {
    // The output's name and folder are checked before any image is read.
    AtomicFile out(options.output);
    refuse_output_among_inputs(options, out);
    const MoviePlan plan = plan_movie(options, warn);

    Bytes start;
    swf::file_header(start, 0, plan.stage_width, plan.stage_height, plan.timing.rate_field,
                     static_cast<std::uint16_t>(plan.frame_count));
    swf::file_attributes(start);
    swf::set_background_color(start, swf::kBackground, swf::kBackground, swf::kBackground);
    out.write(start.data(), start.size());

    // Images that are read: all but repeated files when only the files tell what is shown.
    std::size_t unique = 0;
    for (std::size_t i = 0; i < plan.images.size(); ++i)
        unique += plan.images[i].first == i || (!options.whole_frames && !plan.images[i].embed);
    // One worker per processor, at most 8: each holds a decoded image, so memory grows with them.
    unsigned threads = std::min(usable_processors(), 8u);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(unique, 1)));
    // Fewer workers for huge images; one that does not fit at all is refused before decoding.
    threads = workers_within_budget(plan, !options.whole_frames, threads, current_memory_limits());
    if (progress) progress(0, plan.images.size());
    {
        FramePipeline pipeline(plan, options, threads);
        for (std::size_t i = 0; i < plan.images.size(); ++i) {
            FrameBytes f = pipeline.take(i);
            if (f.error) throw *f.error;
            if (out.size() + f.head.size() + f.data_size + f.tail.size() + 2 > 0xFFFFFFFFu)
                throw Failure(output_name(options.output),
                              "the movie would be larger than 4 GB, the most an SWF file holds");
            out.write(f.head.data(), f.head.size());
            out.write(f.data.data(), f.data_size);
            out.write(f.tail.data(), f.tail.size());
            pipeline.recycle(std::move(f.data));
            if (progress) progress(i + 1, plan.images.size());
        }
    }
    Bytes finish;
    swf::end(finish);
    out.write(finish.data(), finish.size());
    const auto length = static_cast<std::uint32_t>(out.size());
    const std::uint8_t le[4] = {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16),
                                std::uint8_t(length >> 24)};
    out.write_at(swf::kFileLengthOffset, le, sizeof le);
    out.commit();
}

}  // namespace png2swf
