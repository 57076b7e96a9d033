#include "platform/safe_save_temp_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/windows_files.h"
#endif

#include <cstdio>

namespace pirn {

namespace {

constexpr char kPrefix[] = ".pirn-tmp-";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr size_t kOwnerDigits = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsAlphanumeric(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number as std::to_string writes it (no sign, no leading zero, at most
// ten digits) starting at `at`, followed by `end` (or the end of the name
// when `end` is 0). Advances `at` past it and its end character.
bool ReadNumber(const std::string& name, size_t* at, char end, long* value) {
    size_t i = *at;
    long number = 0;
    while (i < name.size() && IsDigit(name[i]) && i - *at < 10) number = number * 10 + (name[i++] - '0');
    const size_t digits = i - *at;
    if (digits == 0 || (digits > 1 && name[*at] == '0')) return false;
    if (end == 0 ? i != name.size() : (i >= name.size() || name[i] != end)) return false;
    *at = end == 0 ? i : i + 1;
    *value = number;
    return true;
}

bool StartsWithPrefix(const std::string& name) { return name.compare(0, kPrefixLength, kPrefix) == 0; }

// ".pirn-tmp-<owner>-<process>-<n>-<target>"
bool ParseOwned(const std::string& name, ParsedTempName* out) {
    size_t at = kPrefixLength;
    if (name.size() < at + kOwnerDigits + 1) return false;
    for (size_t i = 0; i < kOwnerDigits; ++i)
        if (!IsLowerHex(name[at + i])) return false;
    const std::string owner = name.substr(at, kOwnerDigits);
    at += kOwnerDigits;
    if (name[at++] != '-') return false;
    long process = 0, n = 0;
    if (!ReadNumber(name, &at, '-', &process) || !ReadNumber(name, &at, '-', &n) || at >= name.size()) return false;
    out->form = TempNameForm::kOwned;
    out->owner = owner;
    out->process = process;
    return true;
}

// The forms of earlier versions.
bool IsEarlierForm(const std::string& name) {
    long value = 0;
    if (StartsWithPrefix(name)) {
        // ".pirn-tmp-<process>-<n>-<target>"
        size_t at = kPrefixLength;
        if (ReadNumber(name, &at, '-', &value) && ReadNumber(name, &at, '-', &value) && at < name.size()) return true;
        // ".pirn-tmp-tag-XXXXXX" (mkstemp's six letters and digits)
        const std::string tag = ".pirn-tmp-tag-";
        if (name.size() != tag.size() + 6 || name.compare(0, tag.size(), tag) != 0) return false;
        for (size_t i = tag.size(); i < name.size(); ++i)
            if (!IsAlphanumeric(name[i])) return false;
        return true;
    }
    // ".<target>.pirn-tmp-<process>-<n>-<attempt>", attempts 0 to 15.
    const size_t marker = name.rfind(kPrefix);
    if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker < 2) return false;
    size_t at = marker + kPrefixLength;
    long attempt = 0;
    if (!ReadNumber(name, &at, '-', &value) || !ReadNumber(name, &at, '-', &value)) return false;
    return ReadNumber(name, &at, 0, &attempt) && attempt < 16;
}

// FNV-1a, 64 bits.
u64 Hash(const std::string& text, u64 hash) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

#ifndef _WIN32
// A system file's first line, read without the file layer: it is nothing a
// save writes, and asking for it must not count as a step of one.
std::string FirstLine(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string line(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}
#endif

std::string ComputeOwner() {
#ifdef _WIN32
    // Process numbers are one space per machine and boot; the boot is left
    // out (a number reused after a restart keeps a leftover until that
    // process ends, never removes a running save).
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    const std::string host = GetComputerNameW(name, &length) ? Utf8FromWide(name) : std::string();
    return TempFileOwnerFor(host, std::string(), std::string());
#else
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    // A container shares the machine's boot but has a process-number space
    // of its own, named by the inode of its namespace.
    std::string space;
    struct stat st;
    if (::stat("/proc/self/ns/pid", &st) == 0)
        space = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
                std::to_string(static_cast<unsigned long long>(st.st_ino));
    return TempFileOwnerFor(host, FirstLine("/proc/sys/kernel/random/boot_id"), space);
#endif
}

}  // namespace

ParsedTempName ParseTempName(const std::string& name) {
    ParsedTempName parsed;
    if (StartsWithPrefix(name) && ParseOwned(name, &parsed)) return parsed;
    if (IsEarlierForm(name)) parsed.form = TempNameForm::kEarlier;
    return parsed;
}

std::string TempFileOwnerFor(const std::string& host, const std::string& boot, const std::string& process_space) {
    u64 hash = 14695981039346656037ull;
    for (const std::string* part : {&host, &boot, &process_space}) hash = Hash(*part + '\n', hash);
    char digits[kOwnerDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

const std::string& TempFileOwner() {
    static const std::string owner = ComputeOwner();
    return owner;
}

std::string MakeTempName(const std::string& target_name, unsigned n) {
    std::string name = target_name;
    if (name.size() > 180) name.resize(180);
    const long process = static_cast<long>(getpid());
    return kPrefix + TempFileOwner() + "-" + std::to_string(process) + "-" + std::to_string(n) + "-" + name;
}

}  // namespace pirn
