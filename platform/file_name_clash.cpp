#include "platform/file_name_clash.h"

#include "platform/folder_listing.h"
#include "platform/safe_file_name.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Far more than any folder of exports needs; a bound so that a caller whose
// test accepts nothing is told so rather than kept waiting.
constexpr u32 kMostNumbers = 100000;

// The lower-case partner of a Latin letter of the character set (code
// points U+00C0-U+00DE but the multiplication sign, U+0152, U+0178), or the
// code point itself.
u32 LowerLatin(u32 code) {
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
    if (code == 0x152) return 0x153;
    if (code == 0x178) return 0xFF;
    return code;
}

void AppendTwoByteUtf8(u32 code, std::string* out) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

}  // namespace

std::string FileNameClashKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') {
            key.push_back(static_cast<char>(c - 'A' + 'a'));
            continue;
        }
        const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // The letters to fold are all two-byte sequences; anything else,
        // malformed UTF-8 included, is compared byte by byte.
        if (c >= 0xC2 && c <= 0xDF && (next & 0xC0) == 0x80) {
            AppendTwoByteUtf8(LowerLatin((u32{c} & 0x1F) << 6 | (next & 0x3F)), &key);
            ++i;
            continue;
        }
        key.push_back(static_cast<char>(c));
    }
    return key;
}

bool FileNamesClash(const std::string& a, const std::string& b) { return FileNameClashKey(a) == FileNameClashKey(b); }

std::string NumberedFileName(const std::string& stem, u32 number, const std::string& extension) {
    return FormatString("%s (%u)%s", stem.c_str(), number, extension.c_str());
}

FolderNames FolderNames::Listed(const std::string& folder) {
    FolderNames names;
    std::vector<ListedEntry> entries;
    ListFolderEntries(folder, entries);
    for (const ListedEntry& entry : entries) names.Take(entry.name);
    return names;
}

void FolderNames::Take(const std::string& name) { by_key_.emplace(FileNameClashKey(name), name); }

bool FolderNames::Clashes(const std::string& name) const { return by_key_.count(FileNameClashKey(name)) != 0; }

std::vector<std::string> FolderNames::ClashingNames(const std::string& name) const {
    std::vector<std::string> names;
    const auto range = by_key_.equal_range(FileNameClashKey(name));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == name)
            names.insert(names.begin(), it->second);
        else
            names.push_back(it->second);
    }
    return names;
}

std::string FolderNames::Claim(const std::string& stem, const std::string& extension, const std::string& fallback_stem,
                               const Acceptable& acceptable) {
    std::string safe = SafeFileName(stem);
    if (safe.empty()) safe = SafeFileName(fallback_stem);
    if (safe.empty()) return std::string();
    std::string name = safe + extension;
    for (u32 number = 2; Clashes(name) || (acceptable && !acceptable(name)); ++number) {
        if (number > kMostNumbers) return std::string();
        name = NumberedFileName(safe, number, extension);
    }
    Take(name);
    return name;
}

}  // namespace pirn
