/*
 * Gives the test suites scratch folders, whole-file I/O, folder listings and the program's source,
 * data and build locations, all over std::filesystem, with every path taken as a UTF-8 string and
 * made native first. Many helpers pass an error_code and turn failure into a false, empty or zero
 * result instead of throwing. WriteAll, AgeFile and TempDir instead fail the running test through
 * gtest. TempDir makes a randomly named folder and its destructor deletes the whole tree.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace pirn_test {

namespace fs = std::filesystem;

namespace {
// Paths here are UTF-8, as everywhere in the program (Windows included).
fs::path NativePath(const std::string& path) { return fs::u8path(path); }

// The error is dropped here, so a folder that cannot be made shows up only as WriteAll's stream
// check failing.
void MakeParents(const std::string& path) {
    std::error_code error;
    fs::create_directories(NativePath(path).parent_path(), error);
}

// TMPDIR wins when set and non-empty. Otherwise the system's temporary folder is used, falling
// back to "/tmp" when the system cannot name one.
std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp) return tmp;
    std::error_code error;
    fs::path system = fs::temp_directory_path(error);
    if (error) return "/tmp";
    // Trailing slashes are trimmed so that folder + "/" + name has no doubled '/': "/tmp/" becomes
    // "/tmp", while a bare "/" is kept.
    std::string root = system.generic_u8string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}
}  // namespace

TempDir::TempDir(const std::string& base) {
    const std::string folder = !base.empty() ? base : TempRoot();
    // Seeded once per process and shared by every TempDir, so successive folders get different
    // names.
    static std::mt19937_64 random(std::random_device{}());
    // The loop ends at the first name create_directory actually makes, so a folder that already
    // exists is never taken over; 100 tries at most.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = "pirn-test-";
        // % 36 indexes the 36 letters and digits, giving names such as "pirn-test-" plus eight of
        // them.
        for (int i = 0; i < 8; ++i) name += kLetters[random() % 36];
        std::error_code error;
        // create_directory is false for a folder that was there already.
        if (fs::create_directory(NativePath(folder + "/" + name), error)) path_ = folder + "/" + name;
    }
    // After 100 failures path_ stays empty: the test is marked failed but goes on, and the
    // destructor removes nothing.
    if (path_.empty()) ADD_FAILURE() << "cannot make a scratch folder in " << folder;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code error;
    fs::remove_all(NativePath(path_), error);
}

std::string TempDir::file(const std::string& relative) const { return path_ + "/" + relative; }

// A missing or unreadable file gives an empty vector, exactly as an empty file does.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    MakeParents(path);
    // trunc makes shorter content fully replace a longer file that was already there.
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    // An ASSERT in a void helper returns from WriteAll only; the calling test carries on after the
    // failure is recorded.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteAll(const std::string& path, const std::string& text) {
    WriteAll(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(NativePath(path), error);
}

// A folder that cannot be opened, or an error partway through, ends the loop and returns whatever
// was read so far. The result is sorted so that ExistsAsSpelled can binary-search it.
std::vector<std::string> ListedNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(NativePath(folder), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// Splits at the last '/': "x/Oak" looks for "Oak" among the names in "x", and "Oak" alone looks in
// ".". The match is byte-exact, so a name differing only in case is not found.
bool ExistsAsSpelled(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::string> names = ListedNames(folder);
    return std::binary_search(names.begin(), names.end(), name);
}

// Writes "case-probe", then asks for "CASE-PROBE". A file of that name already in the folder is
// overwritten and then removed.
bool FolderIgnoresCase(const std::string& folder) {
    const std::string probe = folder + "/case-probe";
    WriteAll(probe, std::string("x"));
    const bool ignores = Exists(folder + "/CASE-PROBE");
    std::error_code error;
    fs::remove(NativePath(probe), error);
    return ignores;
}

void AgeFile(const std::string& path, int seconds) {
    std::error_code error;
    const fs::path native = NativePath(path);
    const auto now = fs::last_write_time(native, error);
    ASSERT_FALSE(error) << path;
    // Subtracts from the file's own current time rather than the clock, so AgeFile(p, 60) twice
    // leaves it 120 seconds older.
    fs::last_write_time(native, now - std::chrono::seconds(seconds), error);
    ASSERT_FALSE(error) << path;
}

std::string CurrentFolder() {
    std::error_code error;
    return fs::current_path(error).generic_u8string();
}

bool ChangeFolder(const std::string& path) {
    std::error_code error;
    fs::current_path(NativePath(path), error);
    return !error;
}

bool MakeFolder(const std::string& path) {
    std::error_code error;
    // False both on failure and when the folder already exists.
    return fs::create_directory(NativePath(path), error);
}

long PeakMemoryKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    // Returns 0 when the query fails; the counter is in bytes, hence the division by 1024.
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is returned unscaled.
    return usage.ru_maxrss;
#endif
}

std::string TestDataDir() {
    const char* dir = std::getenv("PIRN_TESTDATA_DIR");
    // The environment variable overrides the folder compiled in through PIRN_SOURCE_DIR_FALLBACK.
    return dir ? dir : std::string(PIRN_SOURCE_DIR_FALLBACK) + "/tests/data";
}

std::string SourceDir() {
    const char* dir = std::getenv("PIRN_SOURCE_DIR");
    return dir ? dir : std::string(PIRN_SOURCE_DIR_FALLBACK);
}

std::string GeneratedResource(const std::string& name) {
    const char* build = std::getenv("PIRN_BUILD_DIR");
    // With PIRN_BUILD_DIR unset, the first candidate is relative to the working folder.
    const std::string candidates[] = {std::string(build ? build : ".") + "/run/res/" + name,
                                      SourceDir() + "/build/release/run/res/" + name};
    for (const auto& c : candidates)
        if (Exists(c)) return c;
    return "";
}

}  // namespace pirn_test
