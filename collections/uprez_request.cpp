/*
 * Turns the user's up-res request into work on a stored collection. CheckAutoUpResFields turns the
 * dialog's fields into UpResSettings, and ConfirmUpResTarget asks before a local tag is replaced.
 * RunUpRes then loads the collection from its archive source, runs UpResCollection with a writer
 * that saves the result as a local tag, and returns that tag. CreateHighResFolders makes the empty
 * root and per-sequence folders that the user fills with pictures. Each step reports its failure
 * through UserPrompts and returns null, false or "" instead of going on.
 */
#include "collections/uprez_request.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "codex/codex.h"
#include "collections/collection_tag.h"
#include "collections/frame_layout.h"
#include "collections/local_collection_writer.h"
#include "platform/file_system.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Loads a collection from one of its sources.
bool LoadFromSource(TagSource* source, Collection* collection) {
    // A source without an owner is refused up front, because the stream is closed through its
    // owner.
    if (!source || !source->owner) return false;
    TagHeader header{};
    std::FILE* stream = OpenTagSource(source, &header);
    if (!stream) return false;
    // The stream is closed through the owner whether loading succeeded or not; only a result of
    // exactly 1 counts as loaded.
    const int ok = LoadCollection(collection, stream, &header, true);
    CloseTagForReading(source->owner);
    return ok == 1;
}

std::string TagName(TagEntry* tag) {
    TagHeader header{};
    GetTagHeader(tag, &header);
    // The header's name field need not end in a NUL: strnlen stops at the field's size, so a name
    // that fills the whole field is taken whole without reading past it.
    return std::string(header.name, strnlen(header.name, sizeof header.name));
}

}  // namespace

bool ParseScaleField(const std::string& text, double low, double high, double* value) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    // errno is cleared first, so that an out-of-range result reported by strtod is not confused
    // with an error left over from earlier.
    errno = 0;
    const double parsed = std::strtod(begin, &end);
    if (errno != 0 || end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || !std::isfinite(parsed) || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// The checks run in order and stop at the first bad field with its own message, so settings is
// written only when every check passes. Scale must be at least 0.01, while object scale and
// tolerance may be 0.
bool CheckAutoUpResFields(const AutoUpResFields& fields, UserPrompts& prompts, UpResSettings* settings) {
    if (!fields.collection || !IsTagAvailable(fields.collection)) {
        prompts.ShowError("You must choose a collection.");
        return false;
    }
    if (fields.high_res_path.empty() || !PathExists(fields.high_res_path, kPathIsFolder)) {
        prompts.ShowError("Specified folder not found.");
        return false;
    }
    double scale = 0, object_scale = 0, tolerance = 0;
    if (!ParseScaleField(fields.scale, 0.01, 32, &scale)) {
        prompts.ShowError("Invalid scale.");
        return false;
    }
    if (!ParseScaleField(fields.object_scale, 0, 32, &object_scale)) {
        prompts.ShowError("Invalid object scale.");
        return false;
    }
    if (!ParseScaleField(fields.scale_tolerance, 0, 32, &tolerance)) {
        prompts.ShowError("Invalid tolerance.");
        return false;
    }
    settings->folder = fields.high_res_path;
    // The two scales multiply: a scale of 2 with an object scale of 1.5 gives a target of 3.
    settings->target_scale = object_scale * scale;
    settings->tolerance = tolerance;
    settings->align = fields.align_individually ? kAlignBitmapsIndividually : kAlignWholeSequence;
    settings->order = fields.frames_then_views ? kFramesThenViews : kViewsThenFrames;
    settings->invert_alphas = fields.invert_alphas;
    return true;
}

bool ConfirmUpResTarget(TagEntry* collection, UserPrompts& prompts) {
    // A tag outside the local folder needs no question. A local tag with no archive source has
    // nothing for RunUpRes to load from. Otherwise the user must pick "Overwrite", which is answer
    // 0.
    if (!IsTagLocal(collection)) return true;
    if (!GetEffectiveArchiveSource(collection)) {
        prompts.ShowError("Cannot Up-Res a collection from the local folder.");
        return false;
    }
    return prompts.Ask("Overwrite Tag?",
                       "The specified collection already exists in the local folder. Do you want to replace it?",
                       {"Overwrite", "Don't Overwrite"}) == 0;
}

TagEntry* RunUpRes(TagEntry* collection, const UpResSettings& settings, UserPrompts& prompts) {
    // An open collection is refused before anything is loaded.
    if (GetTagUseCount(collection) > 0) {
        prompts.ShowError("The collection is open; close it before building its high-resolution version.");
        return nullptr;
    }
    TagSource* source = GetEffectiveArchiveSource(collection);
    const u32 tag_id = collection->tag_id;
    // The saved tag keeps this tag's id and takes its name from the archive source's header, at
    // most 32 bytes of it.
    const std::string name = source ? std::string(source->header.name, strnlen(source->header.name, 32)) : "";
    auto loaded = std::make_unique<Collection>();
    InitCollection(loaded.get());
    // A null source fails inside LoadFromSource and gets the same message.
    if (!LoadFromSource(source, loaded.get())) {
        prompts.ShowError("The specified collection could not be loaded.");
        return nullptr;
    }
    BuildScript script;
    ReadBuildScript(settings.folder, &script);
    TagEntry* saved = nullptr;
    // The writer records the saved tag. By UpResCollection's contract, a result of 1 means this
    // write happened and succeeded.
    const int ok = UpResCollection(loaded.get(), settings, script, [&](Collection* built) {
        saved = SaveCollectionAsLocalTag(built, tag_id, name.c_str());
        return saved != nullptr;
    });
    // The loaded data is freed before the result is checked, so both the success and the failure
    // path release it.
    FreeCollection(loaded.get());
    if (!ok) {
        prompts.ShowError("The high-resolution collection could not be built; the log tells why.");
        return nullptr;
    }
    return saved;
}

bool CheckHighResFoldersCollection(TagEntry* collection, UserPrompts& prompts) {
    if (!collection || !IsTagAvailable(collection)) {
        prompts.ShowError("You must pick a collection first.");
        return false;
    }
    return true;
}

std::string CreateHighResFolders(TagEntry* collection, const std::string& location, UserPrompts& prompts) {
    if (!CheckHighResFoldersCollection(collection, prompts)) return "";
    auto loaded = std::make_unique<Collection>();
    InitCollection(loaded.get());
    if (!LoadFromSource(GetEffectiveSource(collection), loaded.get())) {
        prompts.ShowError("The specified collection could not be loaded.");
        return "";
    }
    std::string folder_name;
    // A tag name that MakeSafeFolderName rejects falls back to "collection".
    if (!MakeSafeFolderName(TagName(collection), &folder_name)) folder_name = "collection";
    const std::string root = EnsureTrailingSlash(location) + folder_name + "/";
    bool ok = MakeDirectory(root);
    // Every folder is attempted even after a failure, because the call comes before `&& ok`.
    // Sequences whose folder is "" get no folder.
    for (const std::string& sequence_folder : HighResSequenceFolders(*loaded))
        if (!sequence_folder.empty()) ok = MakeDirectory(root + sequence_folder) && ok;
    FreeCollection(loaded.get());
    if (!ok) {
        prompts.ShowError(FormatString("The folders could not be made in '%s'.", location.c_str()));
        return "";
    }
    // The root is returned with its trailing slash.
    return root;
}

}  // namespace pirn
