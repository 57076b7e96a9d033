/*
 * Loads a high-resolution frame as RGBA. The picture at `path` is decoded, and a grey picture is
 * refused. A paletted picture is expanded to RGB, and an RGB picture takes its alpha from the
 * first loadable file among names made from the path. Alpha is inverted last when asked. The
 * result moves into `rgba` only on success, so a false return leaves `rgba` as it was, and on some
 * failures `problem` as well.
 */
#include "collections/high_res_image.h"

#include <algorithm>

#include "collections/picture_file.h"
#include "platform/file_system.h"
#include "platform/pixel_convert.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// Tries the candidates in order, skipping any that does not load; the first that loads decides the
// outcome. False when none loads, with `problem` holding the first known refusal reason, or left
// empty when no candidate had one.
bool LoadAlphaPlane(const std::string& path, const PixelImage& colour, std::vector<u8>* plane, std::string* problem) {
    for (const std::string& candidate : HighResAlphaCandidates(path)) {
        PixelImage alpha;
        std::string refusal;
        if (!LoadPictureFile(candidate, &alpha, &refusal)) {
            // One that is there but refused for a known reason is named; the
            // next name may still hold the alpha.
            if (!refusal.empty() && problem->empty())
                *problem = LoadFailureLine(
                    FormatString("ERROR: the alpha bitmap file '%s' could not be loaded", candidate.c_str()), refusal);
            continue;
        }
        // accept_rgba is false, so an RGBA alpha file fails here with no message of its own,
        // keeping any earlier candidate's refusal in `problem`.
        if (!AlphaPlaneOf(alpha, false, plane)) return false;
        if (alpha.width != colour.width || alpha.height != colour.height) {
            *problem = FormatString(
                "ERROR: the alpha bitmap file '%s' had different dimensions than its color counterpart, '%s'.\n",
                candidate.c_str(), path.c_str());
            return false;
        }
        problem->clear();  // a refused name before this one no longer matters
        return true;
    }
    return false;
}

}  // namespace

// For "dir/walk.0001.png" the list is "dir/walk.0001.alpha.png" then "dir/walk.alpha.0001.png";
// the loop's form at the last dot repeats the first name and is dropped by `add`.
std::vector<std::string> HighResAlphaCandidates(const std::string& path) {
    std::vector<std::string> candidates;
    auto add = [&](const std::string& candidate) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    };
    const size_t slash = path.find_last_of('/');
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before name_start lies in a folder name, so "my.dir/walk" gives "my.dir/walk.alpha";
    // the loop below also starts at name_start for the same reason.
    if (dot != std::string::npos && dot >= name_start)
        add(path.substr(0, dot) + ".alpha" + path.substr(dot));
    else
        add(path + ".alpha");
    for (size_t i = path.find('.', name_start); i != std::string::npos; i = path.find('.', i + 1))
        add(path.substr(0, i + 1) + "alpha." + path.substr(i + 1));
    return candidates;
}

bool LoadHighResImage(const std::string& path, bool invert_alphas, PixelImage* rgba, std::string* problem) {
    PixelImage image;
    std::string refusal;
    if (!LoadPictureFile(path, &image, &refusal)) {
        if (!refusal.empty())
            *problem = LoadFailureLine(
                FormatString("ERROR: the high-resolution file '%s' could not be loaded", path.c_str()), refusal);
        return false;
    }
    // A grey picture comes back in the alpha format and holds neither colour nor a separate alpha,
    // so it is refused rather than taken as colour.
    if (image.format == kFormatAlpha) {
        *problem = FormatString("ERROR: the high-resolution file '%s' is grayscale; it needs color and alpha.\n",
                                path.c_str());
        return false;
    }
    if (image.format == kFormatColorIndex && !PalettedToRgb(&image)) return false;
    // Only an RGB picture looks for a separate alpha file; an RGBA picture keeps its own channel.
    if (image.format == kFormatRgb) {
        std::vector<u8> plane;
        if (!LoadAlphaPlane(path, image, &plane, problem)) return false;
        // The plane goes into channel 3, which exists only after the conversion, so ToRgbaFormat
        // must run first.
        if (!ToRgbaFormat(&image) || !SetImageChannel(&image, 3, plane.data())) return false;
    } else if (image.format != kFormatRgba && !ToRgbaFormat(&image)) {
        return false;
    }
    // Inversion applies to the alpha whatever its source, the picture's own channel or the
    // separate file.
    if (invert_alphas) InvertImageChannel(&image, 3);
    MovePixelImage(rgba, &image);
    return true;
}

}  // namespace pirn
