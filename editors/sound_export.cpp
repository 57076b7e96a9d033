/*
 * Builds the sound viewer's row texts and exports chosen permutations as WAV files into a folder.
 * Export runs in two passes. First, each in-range index gets a unique file name and a comparer,
 * and PlanFolderBatch decides each file's target name and whether a matching file is already
 * there. Then each permutation is refused, counted unchanged, left without a name, or decoded
 * piece by piece through DecodingSampleSource into WriteWavFile. Unless the plan is cancelled,
 * every in-range index ends in exactly one of written, unchanged or failed.
 */
#include "editors/sound_export.h"

#include "editors/wav_file.h"
#include "platform/char_map.h"
#include "platform/file_name_clash.h"
#include "platform/file_system.h"
#include "platform/folder_batch.h"
#include "platform/strings.h"

namespace pirn {

namespace {

// ExportSoundPermutations splits each file name into stem and extension by this string's length.
constexpr char kWavExtension[] = ".wav";

// A permutation's name as the stem of its file, in UTF-8; leading spaces
// go, as they confuse.
std::string NameStem(const std::string& name) {
    // Only leading spaces are dropped. An all-space name becomes an empty stem, which Claim
    // receives together with the "Permutation N" text.
    const size_t first = name.find_first_not_of(' ');
    return CharMapToUtf8(first == std::string::npos ? std::string() : name.substr(first));
}

}  // namespace

std::string FormatSoundDuration(u32 seconds) {
    // For example, 3725 seconds gives hours 1, minutes 2 and rest 5, shown as "01:02:05", while
    // 125 seconds gives "02:05". Hours are not wrapped, so 100 hours shows as "100:00:00".
    const u32 hours = seconds / 3600;
    const u32 minutes = seconds / 60 % 60;
    const u32 rest = seconds % 60;
    if (hours > 0) return FormatString("%02u:%02u:%02u", hours, minutes, rest);
    return FormatString("%02u:%02u", minutes, rest);
}

std::string FormatChannelCount(u32 channels) {
    if (channels == 1) return "1 (mono)";
    if (channels == 2) return "2 (stereo)";
    return FormatString("%u", channels);
}

SoundPermutationRow DescribeSoundPermutation(const SoundPermutation& p) {
    SoundPermutationRow row;
    row.name = p.name;
    row.duration = FormatSoundDuration(PermutationDuration(p.record));
    // The bit count is widened to u32 to match %u.
    row.bit_depth = FormatString("%u", u32{p.record.bits_per_sample});
    row.channels = FormatChannelCount(p.record.channels);
    row.sample_rate = FormatString("%u Hz", p.SampleRateHz());
    return row;
}

std::vector<std::string> SoundExportFileNames(const SoundData& sound, const std::vector<u32>& indices) {
    std::vector<std::string> names;
    FolderNames taken;
    for (u32 index : indices) {
        // An out-of-range index gets an empty stem but still takes a slot, so the names stay
        // aligned with the indices. The fallback label numbers permutations from 1.
        const std::string stem = index < sound.permutations.size() ? NameStem(sound.permutations[index].name) : "";
        names.push_back(taken.Claim(stem, kWavExtension, FormatString("Permutation %u", index + 1)));
    }
    return names;
}

std::vector<u32> AllSoundPermutations(const SoundData& sound) {
    std::vector<u32> all;
    for (u32 i = 0; i < sound.permutations.size(); ++i) all.push_back(i);
    return all;
}

namespace {

// A permutation's samples decoded into the writer's buffer.
class DecodingSampleSource : public WavSampleSource {
public:
    explicit DecodingSampleSource(const SoundPermutation& permutation) : reader_(permutation) {}
    // The reader fills up to `room` samples directly in the writer's own buffer, which is handed
    // back, so nothing is copied.
    const i16* Next(i16* buffer, u32 room, u32* count) override {
        *count = reader_.Read(buffer, room);
        return buffer;
    }

private:
    PermutationSampleReader reader_;
};

// The most samples one WAV file's data chunk holds (its size is 32 bits).
constexpr u64 kMostWavSamples = (0xFFFFFFFFull - 36) / 2;

}  // namespace

const char* SoundExportRefusal(const SoundPermutation& p) {
    // The rate is checked before the length. A refused permutation is never compared or written.
    if (p.SampleRateHz() == 0) return "its sample rate is below 1 Hz";
    if (p.SampleCount() > kMostWavSamples) return "it is too long for a WAV file";
    return nullptr;
}

namespace {

WavParameters PermutationWav(const SoundPermutation& p) {
    WavParameters wav;
    // Both callers pass only permutations that SoundExportRefusal accepts, whose count is at most
    // kMostWavSamples, so the count fits in 32 bits.
    wav.sample_count = static_cast<u32>(p.SampleCount());
    wav.sample_rate = p.SampleRateHz();
    wav.bits_per_sample = p.record.bits_per_sample;
    wav.channels = p.record.channels;
    return wav;
}

BatchFileBytes ComparePermutationFile(const SoundPermutation& p, const std::string& path) {
    // A refused permutation answers kUnwritten without being decoded.
    if (SoundExportRefusal(p)) return BatchFileBytes::kUnwritten;
    DecodingSampleSource source(p);
    return CompareWavFile(path, PermutationWav(p), source);
}

}  // namespace

SoundExportResult ExportSoundPermutations(const SoundData& sound, const std::vector<u32>& indices,
                                          const std::string& folder, UserPrompts* prompts) {
    // Out-of-range indices are dropped here, so they appear in none of the result's lists.
    std::vector<u32> valid;
    for (u32 index : indices)
        if (index < sound.permutations.size()) valid.push_back(index);
    const std::vector<std::string> names = SoundExportFileNames(sound, valid);
    std::vector<BatchFile> files;
    for (size_t i = 0; i < valid.size(); ++i) {
        const SoundPermutation& p = sound.permutations[valid[i]];
        // Claim is given kWavExtension, so for example "Laser (2).wav" splits into "Laser (2)" and
        // ".wav".
        const size_t stem = names[i].size() - (sizeof kWavExtension - 1);  // every name ends in it
        // The comparer holds a reference into sound.permutations. It is used only while
        // PlanFolderBatch runs below, while `sound` is still alive.
        files.push_back(BatchFile{names[i].substr(0, stem), names[i].substr(stem),
                                  [&p](const std::string& path) { return ComparePermutationFile(p, path); }});
    }
    SoundExportResult result;
    std::vector<BatchFileTarget> targets;
    // A cancelled plan returns with empty lists and nothing written.
    if (!PlanFolderBatch(folder, files, prompts, &targets)) {
        result.cancelled = true;
        return result;
    }
    const std::string base = EnsureTrailingSlash(folder);
    for (size_t i = 0; i < valid.size(); ++i) {
        const SoundPermutation& p = sound.permutations[valid[i]];
        const std::string path = base + targets[i].name;
        std::string why;
        // The refusal is checked first, even when a file is already there. Next, a file that
        // already holds the data counts as unchanged. An empty target name means the planner found
        // no free name.
        if (const char* refusal = SoundExportRefusal(p)) {
            why = refusal;
        } else if (targets[i].already_there) {
            result.unchanged.push_back(path);
            continue;
        } else if (targets[i].name.empty()) {
            why = "no free file name was left for it";
        } else {
            DecodingSampleSource source(p);
            if (WriteWavFile(path, PermutationWav(p), source, &why)) {
                result.written.push_back(path);
                continue;
            }
            // WriteWavFile may fail without giving a reason, so a general reason fills the gap.
            if (why.empty()) why = "it could not be written";
        }
        // The failure names the planned file when there is one, and otherwise the name that was
        // asked for.
        const std::string& file = targets[i].name.empty() ? names[i] : targets[i].name;
        result.failed.push_back(SoundExportFailure{valid[i], file, why});
    }
    return result;
}

std::vector<std::string> SoundExportResult::FailedFiles() const {
    std::vector<std::string> files;
    for (const SoundExportFailure& f : failed) files.push_back(f.file);
    return files;
}

}  // namespace pirn
