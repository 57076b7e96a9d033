#pragma once
// The one rule for names written side by side into one folder (exported
// sounds, bitmaps and model textures, high-resolution sequence folders,
// unpacked and saved tag files). Two names clash when they are equal once
// case is ignored: the game's own systems keep one file for "Foo" and
// "foo", so a folder made here and copied there would lose one of them.
// A name is made safe (safe_file_name.h) before it is compared, so "Walk"
// and "Walk." clash as well, and "a:b" clashes with "a_b". A name that
// clashes is numbered: "Roar (2).wav", "Roar (3).wav", ... the first that
// clashes with nothing taken.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

namespace pirn {

// The form names are compared in: ASCII letters and the Latin letters of
// the program's character set (in UTF-8) folded to lower case; every other
// byte as it is.
std::string FileNameClashKey(const std::string& name);
bool FileNamesClash(const std::string& a, const std::string& b);

// "stem (number)extension".
std::string NumberedFileName(const std::string& stem, u32 number, const std::string& extension);

// The names taken in one folder: those it holds already, when the caller
// lists them, and those given out so far.
class FolderNames {
public:
    // Every entry the folder holds now, files and folders alike; none when
    // it cannot be read (a folder not made yet).
    static FolderNames Listed(const std::string& folder);

    // Takes a name as it stands (not made safe: it is there already).
    void Take(const std::string& name);
    bool Clashes(const std::string& name) const;
    // The names taken that clash with `name`, the equal one first.
    std::vector<std::string> ClashingNames(const std::string& name) const;

    // Whether a candidate name may be used beyond clashing with nothing
    // taken (e.g. the file there already holds the same bytes).
    using Acceptable = std::function<bool(const std::string& name)>;
    // The stem made safe (`fallback_stem` when nothing is left of it), with
    // the extension: as it stands when that clashes with nothing taken and
    // is acceptable, else numbered " (2)", " (3)"... until it is. The name
    // is taken and returned; "" (nothing taken) when no stem is usable or
    // no number up to a limit gives an acceptable name.
    std::string Claim(const std::string& stem, const std::string& extension = std::string(),
                      const std::string& fallback_stem = std::string(), const Acceptable& acceptable = nullptr);

private:
    std::multimap<std::string, std::string> by_key_;
};

}  // namespace pirn
