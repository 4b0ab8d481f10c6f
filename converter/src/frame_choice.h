// What each image adds to the display list, decided image after image in input order.
//
// The player shows at most two objects: the last image stored whole (depth 1) and one
// patch over it (depth 2) holding the pixels in which the current image differs from
// that whole image and their neighbours, transparent elsewhere (see extract_patch).
// Each patch replaces the one before, so the display list never grows and nothing
// covered stays behind; an image stored whole takes the patch away.
#pragma once

#include "frame_delta.h"
#include "png_decode.h"
#include "swf.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace png2swf {

// Every file may need a bitmap and a shape, two character ids: the most different files
// a movie takes, and the error's reason for more.
inline constexpr std::size_t kMaxDifferentFiles = swf::kMaxCharacterId / 2;
std::string too_many_files_reason();

// Depths of the two objects.
inline constexpr std::uint16_t kWholeDepth = 1;
inline constexpr std::uint16_t kPatchDepth = 2;

struct FrameChoice {
    enum Kind {
        kRepeat,     // the same picture as before: ShowFrames only
        kShowWhole,  // a whole image defined before goes to depth 1 (shape_id)
        kDropPatch,  // the image equals the whole image shown: the patch goes
        kPatch,      // new bitmap and shape at depth 2 from `box`
        kShowPatch,  // a patch defined before over the same whole image goes to depth 2
        kWhole,      // new bitmap and shape at depth 1
    };
    Kind kind = kWhole;
    std::uint16_t bitmap_id = 0;
    std::uint16_t shape_id = 0;
    bool replace_whole = false;  // depth 1 is taken: replace what is there
    bool replace_patch = false;  // kPatch, kShowPatch: a patch is shown: replace it
    bool remove_patch = false;   // a patch is shown and must go
    PixelRect box;               // kPatch, kShowPatch: where the patch lies in the image
};

// Whether the input image at the given index has the same pixels as the image being chosen.
using SameContent = std::function<bool(std::size_t earlier)>;

class FrameChooser {
public:
    // `whole_frames`: every image goes to depth 1 (no patches, no skipped repeats).
    // `file_of_image[i]`: the index of the first image that is the same file as image i
    // (at most kMaxDifferentFiles different files). `too_many_subject`: the name that the
    // error for running out of character ids is about.
    FrameChooser(bool whole_frames, std::vector<std::size_t> file_of_image, std::string too_many_subject);

    // Image `index` (decoded `pixels` with their image_hash(), or null for an image that
    // is not decoded: an embedded PNG or a repeat of a file shown before). For kPatch,
    // `patch` receives the patch's pixels, and `pixels` may be swapped for a buffer of
    // the same capacity whose content is undefined (only kWhole leaves them as they were).
    // Patches take character ids only while enough are left to store every file still to
    // come whole once; after that, images are stored whole, and their repeats take none.
    // Throws Failure when the movie runs out of character ids anyway (a file that changed
    // while it was read).
    // Content found again by its hash is shown again only once it is confirmed: by being
    // the same file, by the pixels of the whole image shown now, or else by `same_as`
    // (called before `patch` is written, which it may use as scratch memory).
    FrameChoice choose(std::size_t index, RgbaImage* pixels, const ImageHash& hash, RgbaImage& patch,
                       const SameContent& same_as);

    // A patch is written only when it has at most this share of the image's pixels;
    // beyond it a whole image costs about the same and leaves no patch to draw.
    static constexpr double kPatchShare = 0.5;

private:
    void allocate_ids(FrameChoice& c);
    bool room_for_patch(std::size_t index) const;
    void account(std::size_t index, bool stored_whole);
    void show_whole(FrameChoice& c);  // c.shape_id goes to depth 1
    void remember_whole(const RgbaImage& pixels);
    bool confirmed(std::size_t earlier, std::size_t index, const RgbaImage& pixels, std::uint16_t shape_id,
                   const SameContent& same_as) const;

    const bool whole_frames_;
    const std::vector<std::size_t> file_of_;
    const std::string subject_;
    std::vector<std::size_t> last_use_;       // by file: the last image that is that file
    std::vector<bool> file_stored_whole_;    // by file: its content has a whole image's ids
    std::size_t files_still_needing_ids_ = 0;  // files not stored whole that are still to come
    std::uint32_t next_id_ = 1;
    bool anything_shown_ = false;
    bool patch_shown_ = false;
    std::uint16_t whole_shape_ = 0;  // at depth 1
    RgbaImage whole_;                // its pixels, when it was decoded
    bool whole_known_ = false;
    RgbaImage previous_;  // the picture shown now, when decoded and not whole_
    bool previous_known_ = false;
    bool previous_is_whole_ = false;
    ImageHash previous_hash_;
    // Whole images by content: their shape and the image that defined them.
    struct DefinedWhole {
        std::uint16_t shape_id;
        std::size_t image;
    };
    std::map<ImageHash, DefinedWhole> shape_by_content_;
    std::map<std::size_t, std::uint16_t> shape_by_file_;   // whole images by first input index
    // Patches by the whole image under them and the content they complete it to, so an
    // animation that comes back to a picture places its patch again.
    struct DefinedPatch {
        std::uint16_t shape_id;
        PixelRect box;
        std::size_t image;  // the image it completes the whole image to
    };
    std::map<std::pair<std::uint16_t, ImageHash>, DefinedPatch> patch_by_content_;
};

}  // namespace png2swf
