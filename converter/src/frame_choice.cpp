#include "frame_choice.h"

#include "failure.h"

#include <utility>

namespace png2swf {

std::string too_many_files_reason() {
    return "too many different images: a movie holds at most " + std::to_string(kMaxDifferentFiles);
}

FrameChooser::FrameChooser(bool whole_frames, std::vector<std::size_t> file_of_image, std::string too_many_subject)
    : whole_frames_(whole_frames),
      file_of_(std::move(file_of_image)),
      subject_(std::move(too_many_subject)),
      last_use_(file_of_.size()),
      file_stored_whole_(file_of_.size()) {
    for (std::size_t i = 0; i < file_of_.size(); ++i) {
        last_use_[file_of_[i]] = i;
        files_still_needing_ids_ += file_of_[i] == i;
    }
}

void FrameChooser::allocate_ids(FrameChoice& c) {
    if (next_id_ + 1 > swf::kMaxCharacterId) throw Failure(subject_, too_many_files_reason());
    c.bitmap_id = static_cast<std::uint16_t>(next_id_++);
    c.shape_id = static_cast<std::uint16_t>(next_id_++);
}

// Every file still to come may need a whole image (two ids) once, so a patch (two ids
// that a repeat cannot reuse) must leave that many. This keeps a long animation of a
// few files from running out of ids however often its patches come back.
bool FrameChooser::room_for_patch(std::size_t index) const {
    const std::size_t file = file_of_[index];
    const bool leaves = last_use_[file] == index && !file_stored_whole_[file];
    const std::uint64_t reserved = 2 * std::uint64_t(files_still_needing_ids_ - (leaves ? 1 : 0));
    return next_id_ + 1 + reserved <= swf::kMaxCharacterId;
}

// Image `index` was shown; `stored_whole`: its content is now one of the whole images.
void FrameChooser::account(std::size_t index, bool stored_whole) {
    const std::size_t file = file_of_[index];
    if (file_stored_whole_[file]) return;
    if (stored_whole) file_stored_whole_[file] = true;
    if (stored_whole || last_use_[file] == index) --files_still_needing_ids_;
}

void FrameChooser::remember_whole(const RgbaImage& pixels) {
    whole_known_ = !whole_frames_;  // whole images never get patches then
    if (whole_known_) copy_image(pixels, whole_);
}

// Image `earlier` (whose whole image is `shape_id`, or 0 for a patch) has the same hash as
// image `index`: the same pixels too? A hash is never trusted alone, as a different
// picture would be shown where it agrees by chance or by design.
bool FrameChooser::confirmed(std::size_t earlier, std::size_t index, const RgbaImage& pixels, std::uint16_t shape_id,
                             const SameContent& same_as) const {
    if (file_of_[earlier] == file_of_[index]) return true;
    if (shape_id != 0 && shape_id == whole_shape_ && whole_known_) return same_image(whole_, pixels);
    return same_as(earlier);
}

void FrameChooser::show_whole(FrameChoice& c) {
    c.replace_whole = anything_shown_;
    c.remove_patch = patch_shown_;
    anything_shown_ = true;
    patch_shown_ = false;
    whole_shape_ = c.shape_id;
}

FrameChoice FrameChooser::choose(std::size_t index, RgbaImage* pixels, const ImageHash& hash, RgbaImage& patch,
                                 const SameContent& same_as) {
    FrameChoice c;
    if (!pixels) {
        // Not decoded: only the file tells what it shows.
        const auto known = shape_by_file_.find(file_of_[index]);
        if (known != shape_by_file_.end()) {
            c.kind = FrameChoice::kShowWhole;
            c.shape_id = known->second;
        } else {
            c.kind = FrameChoice::kWhole;
            allocate_ids(c);
            shape_by_file_[index] = c.shape_id;
        }
        show_whole(c);
        whole_known_ = previous_known_ = false;
        account(index, true);
        return c;
    }

    const RgbaImage& previous = previous_is_whole_ ? whole_ : previous_;
    if (!whole_frames_ && previous_known_ && hash == previous_hash_ && same_image(previous, *pixels)) {
        c.kind = FrameChoice::kRepeat;
        account(index, previous_is_whole_);
        return c;
    }

    // Content stored whole before (the whole image shown now among it) is found by its hash.
    auto known = shape_by_content_.find(hash);
    if (known != shape_by_content_.end() &&
        !confirmed(known->second.image, index, *pixels, known->second.shape_id, same_as))
        known = shape_by_content_.end();
    auto patch_known = patch_by_content_.end();
    if (known == shape_by_content_.end() && !whole_frames_ && anything_shown_) {
        patch_known = patch_by_content_.find({whole_shape_, hash});
        if (patch_known != patch_by_content_.end() && !confirmed(patch_known->second.image, index, *pixels, 0, same_as))
            patch_known = patch_by_content_.end();
    }
    if (known != shape_by_content_.end() && !whole_frames_ && anything_shown_ && known->second.shape_id == whole_shape_) {
        c.kind = FrameChoice::kDropPatch;
        c.remove_patch = patch_shown_;
        patch_shown_ = false;
    } else if (known != shape_by_content_.end()) {
        c.kind = FrameChoice::kShowWhole;
        c.shape_id = known->second.shape_id;
        show_whole(c);
        remember_whole(*pixels);
    } else if (patch_known != patch_by_content_.end()) {
        c.kind = FrameChoice::kShowPatch;
        c.shape_id = patch_known->second.shape_id;
        c.box = patch_known->second.box;
        c.replace_patch = patch_shown_;
        patch_shown_ = true;
    } else {
        if (!whole_frames_ && whole_known_ && whole_.width == pixels->width && whole_.height == pixels->height &&
            room_for_patch(index)) {
            const auto most = static_cast<std::size_t>(kPatchShare * double(pixels->width) * pixels->height);
            const ImageChange change = compare_images(whole_, *pixels, most);
            if (!change.over_limit) {
                c.kind = FrameChoice::kPatch;
                allocate_ids(c);
                c.box = with_margin(change.box, pixels->width, pixels->height);
                c.replace_patch = patch_shown_;
                extract_patch(whole_, *pixels, c.box, patch);
                patch_shown_ = true;
                patch_by_content_[{whole_shape_, hash}] = {c.shape_id, c.box, index};
            }
        }
        if (c.kind != FrameChoice::kPatch) {
            c.kind = FrameChoice::kWhole;
            allocate_ids(c);
            show_whole(c);
            shape_by_content_[hash] = {c.shape_id, index};
            remember_whole(*pixels);
        }
    }
    const bool over_whole = c.kind == FrameChoice::kPatch || c.kind == FrameChoice::kShowPatch;
    if (!over_whole) shape_by_file_[index] = c.shape_id;
    account(index, !over_whole);
    // What is shown now: the whole image, or (with a patch) these pixels, kept by taking
    // their buffer, which the worker no longer needs.
    previous_known_ = whole_known_;
    previous_hash_ = hash;
    previous_is_whole_ = !over_whole;
    if (over_whole) std::swap(previous_, *pixels);
    return c;
}

}  // namespace png2swf
