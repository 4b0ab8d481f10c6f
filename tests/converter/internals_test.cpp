// Parts of png2swf tested on their own: the frame chooser's sharing of pictures, the
// memory budget and the number of workers.
#include "converter.h"
#include "failure.h"
#include "frame_choice.h"
#include "memory_budget.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <thread>

using namespace testing_png2swf;
using png2swf::FrameChoice;
using png2swf::RgbaImage;

namespace {

RgbaImage grey_picture(std::uint32_t w, std::uint32_t h) {
    RgbaImage img;
    png2swf::resize_image(img, w, h);
    for (std::size_t i = 0; i < img.size(); ++i) img.pixels[i] = (i % 4 == 3) ? 255 : 128;
    return img;
}

RgbaImage with_pixel(RgbaImage img, std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = img.pixels.get() + (std::size_t(y) * img.width + x) * 4;
    p[0] = r, p[1] = g, p[2] = b;
    return img;
}

RgbaImage noise_picture(std::uint32_t w, std::uint32_t h) {
    RgbaImage img = grey_picture(w, h);
    std::uint32_t x = 1;
    for (std::size_t i = 0; i < img.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        if (i % 4 != 3) img.pixels[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return img;
}

RgbaImage copy(const RgbaImage& img) {
    RgbaImage c;
    png2swf::copy_image(img, c);
    return c;
}

// Chooses every picture in turn, each its own file, the last with the hash of picture
// `hash_of`; returns the last choice.
FrameChoice choose_all(const std::vector<const RgbaImage*>& pictures, std::size_t hash_of) {
    std::vector<std::size_t> files(pictures.size());
    for (std::size_t i = 0; i < files.size(); ++i) files[i] = i;
    png2swf::FrameChooser chooser(false, files, "out.swf");
    RgbaImage patch;
    FrameChoice last;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const bool forged = i + 1 == pictures.size();
        const png2swf::ImageHash hash = png2swf::image_hash(*pictures[forged ? hash_of : i]);
        const png2swf::SameContent same_as = [&](std::size_t earlier) {
            return png2swf::same_image(*pictures[earlier], *pictures[i]);
        };
        RgbaImage pixels = copy(*pictures[i]);
        last = chooser.choose(i, &pixels, hash, patch, same_as);
    }
    return last;
}

}  // namespace

// A picture whose hash agrees with one shown before, but whose pixels do not, gets its
// own bitmap; a copy of that picture (another file, the same pixels) shares it.
TEST(FrameChooser, SharesPicturesByTheirPixelsNotTheirHash) {
    const RgbaImage base = grey_picture(8, 8);
    const RgbaImage dot = with_pixel(copy(base), 1, 1, 255, 0, 0);
    const RgbaImage other_dot = with_pixel(copy(base), 5, 5, 0, 0, 255);
    const RgbaImage noise = noise_picture(8, 8);
    const RgbaImage base_copy = copy(base);
    const RgbaImage dot_copy = copy(dot);
    struct Case {
        const char* what;
        std::vector<const RgbaImage*> earlier;
        std::size_t hash_of;          // the earlier picture whose hash the last one carries
        FrameChoice::Kind shared;     // the choice for a real copy of that picture
        const RgbaImage* real_copy;
    } cases[] = {
        {"the whole image under a patch", {&base, &dot}, 0, FrameChoice::kDropPatch, &base_copy},
        {"a whole image shown before", {&base, &noise}, 0, FrameChoice::kShowWhole, &base_copy},
        {"a patch shown before", {&base, &dot, &base}, 1, FrameChoice::kShowPatch, &dot_copy},
    };
    for (const Case& c : cases) {
        std::vector<const RgbaImage*> pictures = c.earlier;
        pictures.push_back(&other_dot);
        const FrameChoice forged = choose_all(pictures, c.hash_of);
        EXPECT_TRUE(forged.kind == FrameChoice::kWhole || forged.kind == FrameChoice::kPatch)
            << c.what << ": shown as kind " << forged.kind;
        pictures.back() = c.real_copy;
        EXPECT_EQ(choose_all(pictures, c.hash_of).kind, c.shared) << c.what;
    }
}

namespace {

png2swf::MoviePlan plan_of_one(std::uint32_t w, std::uint32_t h, std::uint64_t file_bytes) {
    png2swf::MoviePlan plan;
    png2swf::MoviePlan::Image img;
    img.path = "big.png";
    img.header.width = w;
    img.header.height = h;
    img.read_bytes = file_bytes;
    plan.images.push_back(img);
    plan.images.push_back(img);
    plan.images[1].first = 0;
    return plan;
}

// The message for an image that does not fit, or "" when it fits.
std::string refusal(const png2swf::MoviePlan& plan, const png2swf::MemoryLimits& limits) {
    try {
        png2swf::workers_within_budget(plan, true, 2, limits);
        return "";
    } catch (const png2swf::Failure& f) {
        return f.reason();
    }
}

}  // namespace

// What an image needs and what is available never read the same, however close they are.
TEST(MemoryBudget, NeedAndRoomNeverReadTheSame) {
    for (std::uint32_t side : {20000u, 21000u, 23170u, 30000u, 40000u, 6000u, 1500u}) {
        const std::uint64_t pixels = std::uint64_t(side) * side;
        for (std::uint64_t short_by : {1ull, 1ull << 20, 50ull << 20}) {
            png2swf::MemoryLimits limits;
            limits.available = png2swf::bytes_in_flight(pixels, 1, true, true, 100) - short_by;
            const std::string message = refusal(plan_of_one(side, side, 100), limits);
            const std::size_t need = message.find("needs about "), comma = message.find(", ", need);
            const std::size_t room_end = message.find(" are available");
            ASSERT_NE(room_end, std::string::npos) << message;
            const std::string need_text = message.substr(need + 12, comma - need - 12);
            const std::string room_text = message.substr(comma + 2, room_end - comma - 2);
            EXPECT_NE(need_text, room_text) << message;
        }
    }
}

// Each worker holds the file it reads besides the decoded image.
TEST(MemoryBudget, CountsTheFileRead) {
    png2swf::MemoryLimits limits;
    limits.available = 1ull << 30;
    EXPECT_EQ(refusal(plan_of_one(16, 16, 1000), limits), "");
    const std::string message = refusal(plan_of_one(16, 16, 3ull << 30), limits);
    EXPECT_EQ(message.rfind("not enough memory for an image of 16 x 16 pixels (it needs about 3.1 GB", 0), 0u) << message;
}

namespace {

int threads_now() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

}  // namespace

// The workers are as many as the processors png2swf may run on (taskset), not as many
// as the machine has.
TEST(Workers, FollowTheProcessorAffinity) {
    ScratchDir dir;
    png2swf::Options options;
    for (int i = 0; i < 6; ++i) {
        PngFixture f;
        f.width = 64;
        f.height = 64;
        for (int p = 0; p < 64 * 64 * 3; ++p) f.samples.push_back(static_cast<std::uint16_t>((p * (i + 3)) % 251));
        const std::string path = dir / ("in" + std::to_string(i) + ".png");
        write_png(path, f);
        options.inputs.push_back(path);
    }
    options.output = dir / "out.swf";
    int most = 0, before = 0;
    std::thread run([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<int>(sched_getcpu()), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        before = threads_now();
        png2swf::convert(options, nullptr, [&](std::size_t, std::size_t) { most = std::max(most, threads_now()); });
    });
    run.join();
    EXPECT_EQ(most - before, 1) << "workers";
}
