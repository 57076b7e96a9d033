/*
 * Builds a collection from a folder tree of pictures in two stages. ScanCollectionFolders finds
 * the sequence folders and ScanSequenceFolder loads each folder's colour and alpha files through
 * RunBuildTasks, crops each picture to its content and keeps it in state->images, recording a
 * BuildSequence whose entries give each frame and view its image index and crop box.
 * AssembleBuiltCollection then maps all kept pictures onto one shared palette, adds each as a
 * bitmap and places the entries in new sequences, offsetting the registration point by each crop.
 * BuildCollection runs both stages in that order, hands the finished collection to the writer, and
 * logs everything under a topic numbered per run.
 */
#include "collections/collection_builder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>

#include "collections/build_tasks.h"
#include "collections/frame_layout.h"
#include "collections/picture_file.h"
#include "platform/char_map.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/log_message.h"
#include "platform/natural_compare.h"
#include "platform/palette_remap.h"
#include "platform/pixel_convert.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Runs of the builder in this program's lifetime, for the log topics.
int g_build_runs = 0;

// Frame and view order come from this sort of the file names, so NaturalCompare decides which file
// fills which cell of a sequence.
void SortNatural(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalCompare(a.c_str(), b.c_str()) < 0; });
}

// Only entries that are folders, sorted; an empty list when the folder cannot be listed.
std::vector<std::string> ListSubfolders(const std::string& folder) {
    std::vector<ListedEntry> entries;
    std::vector<std::string> names;
    if (!ListFolderEntries(folder, entries)) return names;
    for (const ListedEntry& entry : entries)
        if (entry.info.IsFolder()) names.push_back(entry.name);
    SortNatural(names);
    return names;
}

// Every file name in the folder, sorted; the caller separates script.txt, colour files and alpha
// files.
std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    ListDirectoryFiles(folder, names, false, false);
    SortNatural(names);
    return names;
}

// "walk01.alpha.png": a name whose part before its extension ends in
// ".alpha" and is longer than that.
bool IsAlphaFileName(const std::string& name) {
    static const std::string kSuffix = ".alpha";
    const std::string stem = PathFileName(name, true);
    // "walk01.alpha.png" has stem "walk01.alpha", 12 characters ending in ".alpha", so it is an
    // alpha file; ".alpha.png" has stem ".alpha", not longer than the suffix, so it counts as a
    // colour file.
    return stem.size() > kSuffix.size() && stem.compare(stem.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// Level 1 is used for errors and warnings, 0 for information; every message goes under the run's
// own topic.
void Log(const CollectionBuildState& state, i32 level, const std::string& text) {
    LogMessageText(level, state.topic, text);
}

// The frame list's checks and the count of files it needs. False, logged,
// when the sequence cannot be built from the files.
bool CheckFileCounts(const CollectionBuildState& state, const std::string& folder, const BuildScript& script,
                     u32 views, u32 frames, u64 files) {
    // With no frame list every cell needs its own file, e.g. 8 views x 6 frames needs 48 files.
    u64 needed = u64(frames) * views;
    if (script.has_frame_list) {
        // A frame list must hold exactly one entry per frame of the sequence.
        if (script.frame_list.size() != frames) {
            Log(state, 1,
                FormatString("ERROR: script.txt in sequence folder '%s' specifies %d frames, expected %d\n",
                             folder.c_str(), int(script.frame_list.size()), int(frames)));
            return false;
        }
        // Frames the list repeats share files, so only distinct frames count: with 8 views, a list
        // naming two distinct frames needs 16 files.
        needed = u64(CountDistinctFrames(script.frame_list)) * views;
    }
    // Too few files fails the sequence; too many only warns, and the surplus files are still
    // loaded and kept like the rest.
    if (needed > files) {
        Log(state, 1,
            FormatString("ERROR: sequence folder '%s' contains %d bitmaps, expected %d\n", folder.c_str(), int(files),
                         int(needed)));
        return false;
    }
    if (needed < files)
        Log(state, 1,
            FormatString("WARNING: sequence folder '%s' contains %d bitmaps, expected %d. Some bitmaps will not be "
                         "used.\n",
                         folder.c_str(), int(files), int(needed)));
    if (script.has_frame_list) {
        // A non-negative answer is the first listed frame whose files lie past the end, reported
        // one-based.
        const i32 beyond = FirstFrameBeyondFiles(script.frame_list, views, files);
        if (beyond >= 0) {
            Log(state, 1,
                FormatString("ERROR: script.txt in sequence folder '%s' specified a frame index (%d), larger than the "
                             "number of frames found in the folder (%d).\n",
                             folder.c_str(), beyond + 1, int(files / views)));
            return false;
        }
    }
    return true;
}

// One colour file loaded and cropped off the builder's thread.
struct LoadedFrame {
    // Each task writes only its own slot, and the results are read back in file order once every
    // task has finished.
    bool ok = false;
    std::string message;
    PixelImage image;
    BuildFrameEntry entry;
};

// The full picture box is recorded before cropping; crop keeps the box of content, which later
// offsets the registration point.
bool CropBuildFrame(PixelImage* rgba, const std::string& path, BuildFrameEntry* entry, std::string* message) {
    entry->full = CropBox{0, 0, i32(rgba->width), i32(rgba->height)};
    CropBox box;
    ImageBounds bounds;
    // A box of one column or one row counts as empty too: such a frame is
    // almost always a mask that did not load as one.
    if (!ImageContentBounds(*rgba, &bounds) || bounds.x0 == bounds.x1 || bounds.y0 == bounds.y1 ||
        !CropToAlpha(rgba, &box)) {
        *message = FormatString("ERROR: bitmap '%s' is empty after cropping (missing alpha channel?)\n", path.c_str());
        return false;
    }
    entry->crop = box;
    UpdateImageChecksum(rgba);
    return true;
}

// The image index is the position Add gives, so calling this in file order keeps indices in file
// order.
void KeepBuildFrame(CollectionBuildState* state, PixelImage* rgba, const std::string& path, BuildFrameEntry* entry) {
    entry->image = static_cast<i32>(state->images.Add(rgba, path));
}

// Sequence dimensions from the folder name or the default of 8 views.
bool ChooseDimensions(const CollectionBuildState& state, const SequenceFolderName& parsed, const std::string& folder,
                      u64 files, u32* views, u32* frames) {
    // Dimensions in the folder name win over the file count; they must pass SequenceDimensionsFit,
    // at least 1 each and a product within kMaxSequenceInstances.
    if (parsed.has_dimensions) {
        if (!SequenceDimensionsFit(parsed.views, parsed.frames)) {
            Log(state, 1,
                FormatString("ERROR: the sequence folder '%s' names %d views and %d frames; each must be at least 1 "
                             "and views x frames at most %u.\n",
                             folder.c_str(), parsed.views, parsed.frames, kMaxSequenceInstances));
            return false;
        }
        *views = u32(parsed.views);
        *frames = u32(parsed.frames);
        return true;
    }
    // Without named dimensions the file count must be a positive multiple of 8: 48 files give 8
    // views and 6 frames, while 50 files or none fail.
    if (files == 0 || files % 8 != 0 || !SequenceDimensionsFit(8, i64(files / 8))) {
        Log(state, 1,
            FormatString("ERROR: the sequence folder '%s' had invalid dimensions, no dimensions in script.txt and no "
                         "dimensions in the name.\n",
                         folder.c_str()));
        return false;
    }
    *views = 8;
    *frames = u32(files / 8);
    Log(state, 0,
        FormatString("INFO: Sequence dimensions not specified for '%s'; Assuming the default of 8 views.\n",
                     folder.c_str()));
    return true;
}

void SetSequenceName(CollectionSequence* sequence, const std::string& name) {
    SetElementName(sequence->name, name.c_str());
}

}  // namespace

// Loads the colour picture and, when a path is given, an 8-bit grey alpha picture of the same
// size, and combines them into RGBA. Every failure leaves one message line and answers false
// without writing rgba.
bool LoadColourAlphaPair(const std::string& colour_path, const std::string& alpha_path, bool invert_alphas,
                         PixelImage* rgba, std::string* message) {
    PixelImage colour;
    std::string refusal;
    if (!LoadPictureFile(colour_path, &colour, &refusal)) {
        *message = LoadFailureLine(FormatString("ERROR: the color bitmap file '%s' could not be loaded", colour_path.c_str()),
                                   refusal);
        return false;
    }
    // A grey colour picture keeps its greys (as RGBA it would turn white).
    if (colour.format == kFormatAlpha) GreyToRgb(&colour);
    std::vector<u8> plane;
    if (!alpha_path.empty()) {
        PixelImage alpha;
        if (!LoadPictureFile(alpha_path, &alpha, &refusal)) {
            *message = LoadFailureLine(
                FormatString("ERROR: the alpha bitmap file '%s' could not be loaded", alpha_path.c_str()), refusal);
            return false;
        }
        if (!AlphaPlaneOf(alpha, true, &plane)) {
            *message = FormatString("WARNING: the alpha bitmap file '%s' was not 8-bit grayscale.\n", alpha_path.c_str());
            return false;
        }
        if (alpha.width != colour.width || alpha.height != colour.height) {
            *message = FormatString(
                "ERROR: the alpha bitmap file '%s' had different dimensions than its color counterpart, '%s'.\n",
                alpha_path.c_str(), colour_path.c_str());
            return false;
        }
    }
    // Conversion comes after every alpha check, so a bad alpha file is reported before the colour
    // picture is converted.
    if (colour.format != kFormatRgba && !ToRgbaFormat(&colour)) {
        *message = FormatString("ERROR: the color bitmap file '%s' could not be loaded.\n", colour_path.c_str());
        return false;
    }
    // Without an alpha file the alpha is what the colour picture itself carried after conversion.
    if (!plane.empty()) SetImageChannel(&colour, 3, plane.data());
    // Inversion applies to either source of alpha, and runs before transparent pixels are cleared.
    if (invert_alphas) InvertImageChannel(&colour, 3);
    ClearTransparentPixels(&colour);
    MovePixelImage(rgba, &colour);
    return true;
}

// The single-threaded form of the crop-then-keep steps that ScanSequenceFolder performs in two
// phases.
bool AddBuildFrame(CollectionBuildState* state, PixelImage* rgba, const std::string& path, BuildFrameEntry* entry,
                   std::string* message) {
    if (!CropBuildFrame(rgba, path, entry, message)) return false;
    KeepBuildFrame(state, rgba, path, entry);
    return true;
}

bool ScanSequenceFolder(CollectionBuildState* state, const std::string& folder_name, const std::string& colour_folder,
                        const std::string& alpha_folder) {
    const SequenceFolderName parsed = ParseSequenceFolderName(folder_name);
    Log(*state, 0, FormatString("scanning sequence folder '%s'\n", colour_folder.c_str()));
    BuildScript script;
    ReadBuildScript(colour_folder, &script);

    std::vector<std::string> colours;
    std::vector<std::string> alphas;
    // Files ending in ".alpha" before their extension are alphas; everything else but script.txt
    // is a colour picture.
    for (const std::string& name : ListFiles(colour_folder)) {
        if (name == "script.txt") continue;
        (IsAlphaFileName(name) ? alphas : colours).push_back(colour_folder + name);
    }
    // The separate alpha folder is read only when the colour folder held no alpha files and is a
    // different folder, since the single-folder layout passes the same path for both.
    if (alphas.empty() && alpha_folder != colour_folder && PathExists(alpha_folder, kPathIsFolder))
        for (const std::string& name : ListFiles(alpha_folder)) alphas.push_back(alpha_folder + name);
    // Alphas pair with colours by position, so their counts must match whenever any alpha exists.
    if (!alphas.empty() && alphas.size() != colours.size()) {
        Log(*state, 1,
            FormatString("ERROR: found %d alphas for sequence '%s', expected %d\n", int(alphas.size()),
                         parsed.name.c_str(), int(colours.size())));
        return false;
    }

    u32 views = 0;
    u32 frames = 0;
    if (!ChooseDimensions(*state, parsed, colour_folder, colours.size(), &views, &frames)) return false;
    // An order given in script.txt overrides the build's default order.
    const i32 order = script.order != kOrderUnset ? script.order : state->default_order;
    if (!CheckFileCounts(*state, colour_folder, script, views, frames, colours.size())) return false;
    // The entry table below reads file k as frame k / views, view k % views; frames-then-views
    // lists are reordered into that order first, alphas the same way so pairs stay matched.
    if (order == kFramesThenViews) {
        ReorderFramesThenViews(colours, views);
        if (!alphas.empty()) ReorderFramesThenViews(alphas, views);
    }

    std::vector<LoadedFrame> loaded(colours.size());
    RunBuildTasks(colours.size(), [&](size_t k) {
        LoadedFrame& frame = loaded[k];
        const std::string alpha = alphas.empty() ? std::string() : alphas[k];
        frame.ok = LoadColourAlphaPair(colours[k], alpha, state->invert_alphas, &frame.image, &frame.message) &&
                   CropBuildFrame(&frame.image, colours[k], &frame.entry, &frame.message);
    });
    // Pictures kept before this sequence, so a failure can drop exactly this sequence's own.
    const u32 kept_before = state->images.size();
    for (size_t k = 0; k < loaded.size(); ++k) {
        LoadedFrame& frame = loaded[k];
        // Counts each file handled, up to and including the first that failed.
        ++state->images_loaded;
        if (!frame.ok) {
            Log(*state, 1, frame.message);
            // Pictures only this sequence brought in would be bitmaps no view shows.
            state->images.Truncate(kept_before);
            return false;
        }
        KeepBuildFrame(state, &frame.image, colours[k], &frame.entry);
    }

    BuildSequence sequence;
    // Names in a collection are the program's 8-bit text; file names UTF-8.
    sequence.name = Utf8ToCharMap(parsed.name);
    sequence.views = views;
    sequence.frames = frames;
    // A frame whose list entry is negative keeps default entries.
    sequence.entries.resize(size_t(views) * frames);
    for (u32 f = 0; f < frames; ++f) {
        const i32 source = script.has_frame_list ? script.frame_list[f] : i32(f);
        if (source < 0) continue;
        // With 8 views and frame list [0, 0, 1], frames 0 and 1 both take files 0-7 and frame 2
        // takes files 8-15.
        for (u32 v = 0; v < views; ++v) sequence.entries[size_t(f) * views + v] = loaded[size_t(source) * views + v].entry;
    }
    state->sequences.push_back(std::move(sequence));
    return true;
}

// Two layouts are read: root/bitmaps/<sequence>/ with optional root/alphas/<sequence>/, names from
// both merged without duplicates; otherwise each subfolder of root is a sequence. A sequence that
// fails is logged and skipped while the others continue.
void ScanCollectionFolders(CollectionBuildState* state, const std::string& root_folder) {
    const std::string root = EnsureTrailingSlash(root_folder);
    std::vector<std::string> names = ListSubfolders(root + "bitmaps/");
    for (const std::string& name : ListSubfolders(root + "alphas/"))
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    SortNatural(names);
    // The per-subfolder layout is used only when neither root/bitmaps/ nor root/alphas/ holds any
    // subfolder.
    if (!names.empty()) {
        for (const std::string& name : names)
            ScanSequenceFolder(state, name, root + "bitmaps/" + name + "/", root + "alphas/" + name + "/");
    } else {
        for (const std::string& name : ListSubfolders(root)) {
            std::string colour = root + name + "/bitmaps/";
            std::string alpha = root + name + "/alphas/";
            // Without a bitmaps/ subfolder both paths point at the sequence folder itself, where
            // alpha files are told apart by their ".alpha" names.
            if (!PathExists(colour, kPathIsFolder)) colour = alpha = root + name + "/";
            ScanSequenceFolder(state, name, colour, alpha);
        }
    }
}

// Index i of bitmaps matches state->images[i]; a picture that fails to convert or add stays null,
// and every cell referring to it is left empty.
void AssembleBuiltCollection(CollectionBuildState* state, i32 registration_x, i32 registration_y,
                             Collection* collection) {
    std::vector<PixelImage*> pictures;
    for (BuildImage& image : state->images.images()) pictures.push_back(&image.image);
    u8 palette[kPaletteBytes];
    // Maps every picture onto one shared palette in index-and-alpha form, which the format check
    // below expects.
    if (!pictures.empty()) BuildSharedPalette(pictures, kFormatIndexAlpha, palette);

    std::vector<CollectionBitmap*> bitmaps(state->images.size(), nullptr);
    for (u32 i = 0; i < state->images.size(); ++i) {
        const BuildImage& image = state->images[i];
        const std::string name = Utf8ToCharMap(PathFileName(image.path, true));
        if (image.image.format != kFormatIndexAlpha && image.image.format != kFormatColorIndex) {
            Log(*state, 1, FormatString("ERROR: The bitmap '%s' was neither 8 or 16-bit\n", name.c_str()));
            continue;
        }
        // Each picture's palette is merged into the collection's colour table; null, with nothing
        // changed, when it does not fit.
        bitmaps[i] = AddBitmapFromImage(collection, image.image, name.c_str(), nullptr, false);
        if (!bitmaps[i])
            Log(*state, 1, FormatString("ERROR: The bitmap '%s' could not be added (palette mismiatch?)\n", name.c_str()));
    }

    for (const BuildSequence& built : state->sequences) {
        CollectionSequence* sequence = AddSequence(collection, built.name.c_str());
        SetSequenceName(sequence, built.name);
        ResizeSequence(sequence, static_cast<u16>(built.views), static_cast<u16>(built.frames));
        for (u32 f = 0; f < built.frames; ++f)
            for (u32 v = 0; v < built.views; ++v) {
                const BuildFrameEntry& entry = built.entries[size_t(f) * built.views + v];
                if (entry.image < 0 || !bitmaps[size_t(entry.image)]) continue;
                // The registration point relative to the cropped bitmap: registration (64, 100)
                // and a crop starting at (40, 30) give x 24 and y 70. Computed in 64 bits so the
                // range check below sees the true value.
                const i64 x = i64(registration_x) - entry.crop.x0;
                const i64 y = i64(registration_y) - entry.crop.y0;
                // A point outside the 16-bit range cannot be stored, so that cell is logged, with
                // one-based frame and view, and left empty.
                if (x < std::numeric_limits<i16>::min() || y < std::numeric_limits<i16>::min() ||
                    x > std::numeric_limits<i16>::max() || y > std::numeric_limits<i16>::max()) {
                    Log(*state, 1,
                        FormatString("ERROR: bitmap '%s' lies too far from the registration point; frame %u, view %u "
                                     "of '%s' is left empty.\n",
                                     state->images[u32(entry.image)].path.c_str(), f + 1, v + 1, built.name.c_str()));
                    continue;
                }
                BitmapInstance* instance = GetSequenceInstance(sequence, f, v);
                // Only the standard reference is set; the alternate stays as ResizeSequence left
                // it.
                instance->standard.bitmap = bitmaps[size_t(entry.image)];
                instance->standard.x = static_cast<i16>(x);
                instance->standard.y = static_cast<i16>(y);
            }
    }
}

// Answers 1 when the writer succeeded, and 0 when no picture was kept or the write failed.
int BuildCollection(const CollectionBuildSettings& settings, const CollectionWriter& write) {
    CollectionBuildState state;
    state.invert_alphas = settings.invert_alphas;
    state.default_order = settings.default_order;
    // The counter gives each run its own topic, so messages of separate runs are kept apart.
    state.topic = FormatString("BuildCollection %d (%s)", g_build_runs++, settings.name.c_str());
    Log(state, 0,
        FormatString("****************** Begin BuildCollection log for '%s' ******************\n",
                     settings.name.c_str()));
    const auto start = std::chrono::steady_clock::now();

    ScanCollectionFolders(&state, settings.folder);
    int result = 0;
    // With no picture kept, nothing is assembled and the writer is never called.
    if (state.images.size() == 0) {
        Log(state, 1, FormatString("ERROR: no usable bitmaps were found in '%s'.\n", settings.folder.c_str()));
    } else {
        auto collection = std::make_unique<Collection>();
        InitCollection(collection.get());
        CopyStringBounded(collection->name, settings.name.c_str(), sizeof collection->name);
        AssembleBuiltCollection(&state, settings.registration_x, settings.registration_y, collection.get());
        Log(state, 0, "Writing collection data to disk...");
        // The collection lives only for this call: it is freed right after the writer returns, so
        // the writer must not hold on to it.
        result = write(collection.get()) ? 1 : 0;
        Log(state, 0, FormatString("%s\n", result ? "ok." : "failed!"));
        FreeCollection(collection.get());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Log(state, 0, FormatString("%.2lfs elpased\n", seconds));
    return result;
}

}  // namespace pirn
