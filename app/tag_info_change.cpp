/*
 * Checks a tag-info edit in a fixed order and, only if every check passes, hands it to
 * ChangeTagInfo. TagInfoErrorText turns the failed check into the message the caller shows. Each
 * check returns at once, so only the first failure is reported, and nothing about the tag changes
 * unless all checks pass.
 */
#include "app/tag_info_change.h"

#include <cstring>

#include "codex/codex_catalogue.h"
#include "codex/four_char_code.h"
#include "codex/tag_header.h"
#include "codex/tag_operations.h"
#include "platform/strings.h"

namespace pirn {

TagInfoChange ApplyTagInfo(TagEntry* tag, const std::string& name, const std::string& subgroup, u32 ownUses) {
    TagInfoChange change;
    if (!tag) {
        change.error = TagInfoError::kChangeFailed;
        return change;
    }
    // Only ownUses of the tag's uses belong to the caller, and any use beyond them fails. For
    // example, the info window passes 1, so a tag that is also open in an editor (use count 2)
    // gets kInUse.
    if (GetTagUseCount(tag) > ownUses) {
        change.error = TagInfoError::kInUse;
        return change;
    }
    u32 id = 0;
    // The length test comes first, so a 3- or 5-character subgroup fails here whatever ParseFourCC
    // would make of it. A 4-character text that ParseFourCC refuses gets the same error.
    if (subgroup.size() != 4 || !ParseFourCC(subgroup, &id)) {
        change.error = TagInfoError::kSubgroupLength;
        return change;
    }
    if (name.empty()) {
        change.error = TagInfoError::kEmptyName;
        return change;
    }
    // Keeping the current id never clashes. A new id clashes only with a local tag of the same
    // group, so a tag found only in an archive does not block it.
    if (id != tag->tag_id && IsTagLocal(FindTag(tag->group, id))) {
        change.error = TagInfoError::kIdTaken;
        return change;
    }
    TagHeader header;
    GetTagHeader(tag, &header);
    // The stored name is compared only up to the header field's size. Only a real rename is then
    // checked for clashes and passed on.
    const bool renamed = std::strncmp(header.name, name.c_str(), sizeof header.name) != 0;
    if (renamed && !LocalNameTakenBy(tag, name.c_str()).empty()) {
        change.error = TagInfoError::kNameTaken;
        return change;
    }
    // 0xFFFFFFFF and 0xFFFFFFFE mean "keep the id" to the Codex: neither can
    // become a tag's id here.
    if (id >= kKeepTagId) {
        change.error = TagInfoError::kChangeFailed;
        return change;
    }
    // An unchanged id goes as kKeepTagId and an unchanged name as null, so ChangeTagInfo alters
    // only what differs. The entry it returns may not be tag.
    change.tag = ChangeTagInfo(tag, id == tag->tag_id ? kKeepTagId : id, renamed ? name.c_str() : nullptr);
    if (!change.tag) change.error = TagInfoError::kChangeFailed;
    return change;
}

// kChangeFailed leaves the switch and gets the general message after it.
std::string TagInfoErrorText(TagInfoError error, const char* tagName) {
    switch (error) {
        case TagInfoError::kNone:
            return "";
        case TagInfoError::kInUse:
            return FormatString("Tag information for '%s' could not be updated because the tag is still in use.",
                                tagName ? tagName : "");
        case TagInfoError::kSubgroupLength:
            return "The subgroup id must be exactly 4 characters long.";
        case TagInfoError::kEmptyName:
            return "The name field must not be empty.";
        case TagInfoError::kIdTaken:
            return "A tag with the specified group and subgroup combination already exists in the local folder.";
        case TagInfoError::kNameTaken:
            return "A tag file of that name already exists in the local folder (names that differ only in case are "
                   "one file on the game's systems).";
        case TagInfoError::kChangeFailed:
            break;
    }
    return "The tag information could not be changed because of an error.";
}

}  // namespace pirn
