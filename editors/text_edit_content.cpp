/*
 * Converts text-tag bytes into the editor's '\n'-joined text and back. Plain texts turn CR, LF and
 * CR LF into '\n' and set aside everything from the first NUL on. String lists split at NUL, CR or
 * LF, drop empty strings and set nothing aside. ShownToTextTag writes back with CR line ends, and
 * ShownWritesBackAs checks whether that round trip gives back the bytes that were read.
 */
#include "editors/text_edit_content.h"

#include <algorithm>

#include "codex/four_char_code.h"

namespace pirn {

namespace {

bool EndsString(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// One '\n' for each CR, LF or CR LF; the runs between CRs go over whole.
void AppendWithLineBreaks(std::string_view in, std::string* out) {
    size_t start = 0;
    for (;;) {
        // Only CR is searched for, because a lone LF is already '\n' and passes through inside a
        // run. For example, "a\r\nb\rc\nd" gives "a\nb\nc\nd".
        const size_t cr = in.find('\r', start);
        out->append(in.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
        if (cr == std::string_view::npos) return;
        out->push_back('\n');
        start = cr + 1;
        // An LF right after a CR is skipped, so that CR LF makes one break and not two.
        if (start < in.size() && in[start] == '\n') ++start;
    }
}

}  // namespace

TextTagKind TextTagKindOf(u32 group) {
    return group == MakeFourCC("stli") || group == MakeFourCC("temp") ? TextTagKind::StringList
                                                                        : TextTagKind::PlainText;
}

ShownText TextTagToShown(TextTagKind kind, std::string_view data) {
    ShownText shown;
    shown.text.reserve(data.size() + 1);
    if (kind == TextTagKind::PlainText) {
        const size_t nul = data.find('\0');
        AppendWithLineBreaks(data.substr(0, nul), &shown.text);
        // The carried bytes start at the NUL itself, so writing them back restores it.
        if (nul != std::string_view::npos) shown.carried.assign(data.substr(nul));
        return shown;
    }
    size_t start = 0;
    while (start < data.size()) {
        size_t end = start;
        while (end < data.size() && !EndsString(data[end])) ++end;
        // An empty string, such as the one between a CR and an LF, gives no line. That is why
        // string lists do not round-trip byte for byte.
        if (end > start) {
            shown.text.append(data.substr(start, end - start));
            shown.text.push_back('\n');
        }
        // Only the single terminator is skipped. A last string with no terminator still becomes a
        // line, because `end` stops at the data's size.
        start = end + 1;
    }
    return shown;
}

std::string ShownToTextTag(std::string_view text, std::string_view carried) {
    std::string data;
    data.reserve(text.size() + carried.size());
    data.append(text);
    std::replace(data.begin(), data.end(), '\n', '\r');
    data.append(carried);
    return data;
}

bool ShownWritesBackAs(std::string_view text, std::string_view carried, std::string_view data) {
    // The sizes are compared first, which keeps the substr within range.
    if (data.size() != text.size() + carried.size() || data.substr(text.size()) != carried) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (data[i] != (text[i] == '\n' ? '\r' : text[i])) return false;
    return true;
}

}  // namespace pirn
