/*
 * Wraps the OS open, open-many, save and choose-folder dialogs for a file kind taken from a fixed
 * table, and stores the last folder (and, for rows that allow it, the last chosen filter index) in
 * preferences under keys built from the row's key word and the dialog use. Each Choose function
 * looks up the row, seeds the dialog from the remembered folder and format, runs the OS dialog,
 * stores what was chosen, and then fills the caller's output. Opened files are identified, and any
 * that fail are reported in an error box. Every Choose function returns 1 on success, and 0 for an
 * unknown kind, a null output, a cancelled dialog, or opens where nothing could be read.
 */
#include "ui/file_dialogs.h"

#include "platform/char_map.h"
#include "platform/file_system.h"
#include "platform/image_refusal.h"
#include "platform/pref_store.h"
#include "platform/strings.h"
#include "ui/message_box_window.h"

namespace pirn {

namespace {

constexpr char kUnreadableFile[] = "The selected file could not be read (inaccessable or invalid format).";
constexpr char kRefusedFile[] = "The selected file could not be read. %s.";
constexpr char kUnreadableFiles[] = "Some of the selected files could not be read (inaccessable or invalid format).";
constexpr char kTargetFormatLabel[] = "Target Format:";

// Built once on first use as a function-local static, so the row pointers that FindFileKind hands
// out stay valid for the rest of the program. The any-kind and archive rows do not remember a
// format, and the archive row has no filters.
const std::vector<FileKindRow>& FileKindTable() {
    static const std::vector<FileKindRow> table = {
        {kFileKindAny, "Save File As", "Open File", "Open Multiple Files", "Choose Folder",
         {{"All files", "*.*", kTypeUnknown}}, "", false},
        {kFileKindImage, "Save Image As", "Open Image", "Open Multiple Images", "Choose Image Folder",
         {{"Bitmap Image", "*.bmp", kTypeBmp}, {"PNG Image", "*.png", kTypePng}, {"TIFF Image", "*.tiff;*.tif", kTypeTiff}},
         "Image", true},
        {kFileKindModel, "Save Model As", "Open Model", "Open Multiple Models", "Choose Model Folder",
         {{"LightWave Object", "*.lwo", kTypeLwo}, {"3D Metafile", "*.3dmf", kType3dmf}}, "Model", true},
        {kFileKindSound, "Save Sound As", "Open Sound", "Open Multiple Sounds", "Choose Sound Folder",
         {{"WAV Sound", "*.wav", kTypeWav}}, "Sound", true},
        {kFileKindArchive, "Save Archive As", "Open Archive", "Open Multiple Archives", "Choose Archive Folder", {},
         "Archive", false},
    };
    return table;
}

// Key of the remembered folder. The image row's open use gives "LastImageOpenPath", and the
// any-kind row's empty key word gives "LastOpenPath".
std::string KeyOf(const FileKindRow& row, FileDialogUse use) { return FileKindKey(row, use, false); }

// The filter index remembered for a use of the kind (0 when none is).
u32 RememberedFormat(const FileKindRow& row, FileDialogUse use) {
    // A stored negative value is ignored rather than cast, since the cast would turn it into a
    // huge unsigned index.
    i32 index = 0;
    if (row.remembers_format && GetPrefInt(FileKindKey(row, use, true), &index) && index >= 0)
        return static_cast<u32>(index);
    return 0;
}

// Does nothing for rows that do not remember a format, matching the empty key FileKindKey returns
// for them.
void RememberFormat(const FileKindRow& row, FileDialogUse use, u32 index) {
    if (row.remembers_format) SetPrefInt(FileKindKey(row, use, true), static_cast<i32>(index));
}

// Identifies the file at path as one of the kind (any kind for kind 0).
bool IdentifyAs(ImageFile* file, const std::string& path, u32 kind) {
    // The file is reinitialised to the new path before identifying. A failed call therefore still
    // leaves that path, and any refusal reason, in the file.
    InitImageFile(file, path);
    file->kind = kind;
    return IdentifyImageFile(file);
}

// Single-button error box with no callback.
void ShowErrorText(const char* text) { ShowMessageBox("Error", text, "OK", nullptr); }

}  // namespace

// Returns nullptr for a kind not in the table, and every Choose function treats that as failure.
const FileKindRow* FindFileKind(u32 kind) {
    for (const FileKindRow& row : FileKindTable())
        if (row.kind == kind) return &row;
    return nullptr;
}

FileDialogFilters FileKindFilters(const FileKindRow& row) {
    FileDialogFilters filters;
    // Only description and pattern go to the dialog. Filter order matters, because the remembered
    // format is an index into this list.
    for (const FileKindFilter& f : row.filters) filters.push_back({f.description, f.pattern});
    return filters;
}

std::string FileKindKey(const FileKindRow& row, FileDialogUse use, bool format) {
    // An empty key here is how RememberedFormat and RememberFormat stay inert for such rows.
    if (format && !row.remembers_format) return "";
    const char* useWord = use == FileDialogUse::kSave ? "Save" : use == FileDialogUse::kOpen ? "Open" : "Folder";
    // Any use other than save or open is "Folder". For example, the sound row saving a format
    // gives "LastSoundSaveFormat".
    return FormatString("Last%s%s%s", row.key_word, useWord, format ? "Format" : "Path");
}

void RememberFolder(const std::string& path, const char* key) {
    // A null key means nothing is remembered.
    if (!key) return;
    std::string folder, name;
    SplitPathInTwo(path, kSplitFolderAndFileName, &folder, &name);
    // Only the folder part is stored, so a bare file name leaves the preference untouched.
    if (!folder.empty()) SetPrefString(key, folder);
}

void ApplyRememberedFolder(std::string* path, const char* key) {
    if (!key || !path) return;
    std::string folder, name;
    SplitPathInTwo(*path, kSplitFolderAndFileName, &folder, &name);
    std::string remembered;
    // Only a path with no folder of its own is prefixed, so a folder given by the caller wins. For
    // example, "pic.png" with a remembered "C:/img" becomes "C:/img/pic.png".
    if (folder.empty() && GetPrefString(key, &remembered) && !remembered.empty())
        *path = EnsureTrailingSlash(remembered) + *path;
}

int ChooseOpenFile(const char* caption, ImageFile* file, u32 kind, FileDialogOptions* options) {
    const FileKindRow* row = FindFileKind(kind);
    if (!row || !file) return 0;
    const std::string key = KeyOf(*row, FileDialogUse::kOpen);
    std::string path = file->path;
    ApplyRememberedFolder(&path, key.c_str());
    u32 format = RememberedFormat(*row, FileDialogUse::kOpen);
    // The format is in/out: the dialog opens on the remembered filter and writes back the one the
    // user left selected.
    if (!OsOpenFile(caption ? caption : row->open_caption, FileKindFilters(*row), &format, &path, options)) return 0;
    // Folder and format are remembered even when the chosen file then fails to identify.
    RememberFolder(path, key.c_str());
    RememberFormat(*row, FileDialogUse::kOpen, format);
    if (!IdentifyAs(file, path, kind)) {
        // A picture refused for a known reason says which and what to do.
        ShowErrorText(file->refusal.empty() ? kUnreadableFile : FormatString(kRefusedFile, file->refusal.c_str()).c_str());
        return 0;
    }
    return 1;
}

int ChooseOpenFiles(const char* caption, std::vector<ImageFile>* files, u32 kind, FileDialogOptions* options) {
    const FileKindRow* row = FindFileKind(kind);
    if (!row || !files) return 0;
    const std::string key = KeyOf(*row, FileDialogUse::kOpen);
    std::string folder;
    // Unlike a single open, the starting folder comes straight from the preference, with no path
    // of the caller's to prefix.
    GetPrefString(key, &folder);
    u32 format = RememberedFormat(*row, FileDialogUse::kOpen);
    std::vector<std::string> paths;
    if (!OsOpenFiles(caption ? caption : row->multi_open_caption, folder.empty() ? "" : EnsureTrailingSlash(folder),
                     FileKindFilters(*row), &format, &paths, options))
        return 0;
    // Only the folder of the first chosen path is stored.
    if (!paths.empty()) RememberFolder(paths.front(), key.c_str());
    RememberFormat(*row, FileDialogUse::kOpen, format);
    // The caller's list is cleared only after the dialog succeeded, so a cancel leaves it as it
    // was.
    files->clear();
    bool dropped = false;
    std::string reasons;  // a line for each file refused for a known reason
    for (const std::string& path : paths) {
        ImageFile file;
        if (IdentifyAs(&file, path, kind)) {
            files->push_back(std::move(file));
            continue;
        }
        dropped = true;
        // Files refused for a known reason add a line naming the file. Those that fail without a
        // reason only trigger the general message.
        if (!file.refusal.empty()) reasons += "\n" + NamedRefusal(Utf8ToCharMap(PathFileName(path, false)), file.refusal);
    }
    // One box reports all failures together.
    if (dropped) ShowErrorText((kUnreadableFiles + reasons).c_str());
    // Returns 0 if no chosen file could be read, even though the dialog itself succeeded.
    return files->empty() ? 0 : 1;
}

int ChooseSaveFile(const char* caption, ImageFile* file, u32 kind, FileDialogOptions* options) {
    const FileKindRow* row = FindFileKind(kind);
    if (!row || !file) return 0;
    const std::string key = KeyOf(*row, FileDialogUse::kSave);
    std::string path = file->path;
    ApplyRememberedFolder(&path, key.c_str());
    u32 format = RememberedFormat(*row, FileDialogUse::kSave);
    if (!OsSaveFile(caption ? caption : row->save_caption, FileKindFilters(*row), &format, &path, options)) return 0;
    RememberFolder(path, key.c_str());
    RememberFormat(*row, FileDialogUse::kSave, format);
    // No identification here, as the file need not exist yet. The type comes from the chosen
    // extension, and the kind from that type's row, so the kind can differ from the one asked for.
    InitImageFile(file, path);
    file->type = FileTypeFromExtension(path);
    file->kind = FileTypeRow(file->type).kind;
    return 1;
}

int ChooseExportFolder(const char* caption, std::string* folder, u32* fileType, u32 kind,
                       FileDialogOptions* extra) {
    const FileKindRow* row = FindFileKind(kind);
    if (!row || !folder) return 0;
    const std::string key = KeyOf(*row, FileDialogUse::kFolder);
    ApplyRememberedFolder(folder, key.c_str());

    // A kind without filters has no format to offer (and none to divide by).
    const bool asksFormat = fileType && !row->filters.empty();
    // The format box, when present, is added first and so sits at index 0. The caller's extra
    // boxes follow it.
    FileDialogOptions options;
    if (asksFormat) {
        std::vector<FileDialogChoice> choices;
        for (const FileKindFilter& f : row->filters)
            choices.push_back({FormatString("%s (%s)", f.description, f.pattern), f.file_type});
        // The modulo keeps any stored index within the filter count: a stored 4 with three filters
        // selects 1.
        const u32 remembered = RememberedFormat(*row, FileDialogUse::kFolder) % u32(row->filters.size());
        AddFileDialogChoices(options, kTargetFormatLabel, static_cast<int>(remembered), choices);
    }
    // The extra boxes are copies, so their chosen indices are copied back after the dialog.
    if (extra) options.boxes.insert(options.boxes.end(), extra->boxes.begin(), extra->boxes.end());

    std::string chosen = *folder;
    if (!OsChooseFolder(caption ? caption : row->folder_caption, &chosen, &options)) return 0;
    *folder = chosen;
    // The folder itself is what is remembered, not the one above it.
    SetPrefString(key, EnsureTrailingSlash(chosen));
    // Offset of the caller's first box inside options.boxes.
    const size_t firstExtra = asksFormat ? 1 : 0;
    if (extra)
        for (size_t i = 0; i < extra->boxes.size(); ++i) extra->boxes[i].chosen_index = options.boxes[firstExtra + i].chosen_index;
    // kTypeUnknown is what the caller gets when no format was asked.
    if (fileType) *fileType = kTypeUnknown;
    if (asksFormat) {
        // The format box's index is both remembered and mapped to a file type through the choice
        // values.
        RememberFormat(*row, FileDialogUse::kFolder, options.boxes[0].chosen_index);
        *fileType = GetFileDialogChoice(options, 0);
    }
    return 1;
}

}  // namespace pirn
