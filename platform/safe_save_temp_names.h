#pragma once
// The names of the temporary files safe saves write beside their targets,
// and which of them a clean-up may take for leftovers of interrupted saves.
//
// A name says whose file it is: ".pirn-tmp-<owner>-<process>-<n>-<target>",
// where <owner> (16 hex digits) stands for the machine, its boot and the
// process-number space the saving process runs in. Only a process of the
// same owner can tell from the process number whether that save still
// runs; a folder may be shared with other machines, containers or an
// earlier boot, whose process numbers mean nothing here. Their files, and
// those of earlier versions (whose names carry no owner), count as
// leftovers only once nothing has written them for a day.
//
// Only names of exactly these forms are ours: a user's ".backup.pirn-tmp-2024"
// is never touched, nor skipped by the folder scans.

#include <string>

#include "platform/types.h"

namespace pirn {

enum class TempNameForm {
    kNotOurs,
    kOwned,    // ".pirn-tmp-<owner>-<process>-<n>-<target>"
    kEarlier,  // a form of an earlier version, without an owner
};

struct ParsedTempName {
    TempNameForm form = TempNameForm::kNotOurs;
    std::string owner;  // kOwned
    long process = 0;   // kOwned
};

// Reads a file name (no folder) exactly; anything else is kNotOurs. The
// earlier forms: ".pirn-tmp-<process>-<n>-<target>",
// ".<target>.pirn-tmp-<process>-<n>-<attempt>" and ".pirn-tmp-tag-XXXXXX".
ParsedTempName ParseTempName(const std::string& name);

// The owner of this process's temporary files.
const std::string& TempFileOwner();
// The owner for a machine name, a boot identity and a process-number space:
// equal only when all three are.
std::string TempFileOwnerFor(const std::string& host, const std::string& boot, const std::string& process_space);

// The name of this process's n-th temporary file for a target file name
// (cut to 180 bytes, so the whole stays within the usual 255).
std::string MakeTempName(const std::string& target_name, unsigned n);

// How long a temporary file whose owner cannot be asked must have been left
// untouched to count as a leftover: longer than any save takes between two
// writes, and than the clocks of two machines sharing a folder differ.
constexpr i64 kUnknownOwnerTempAge = 24 * 3600;

}  // namespace pirn
