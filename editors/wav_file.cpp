/*
 * Builds the 44-byte header of a 16-bit PCM WAV file and streams the samples after it.
 * ProduceWavBytes is the one path that turns parameters and a WavSampleSource into bytes and hands
 * them to a sink. WriteWavFile points that sink at a SafeFileWriter, and CompareWavFile points it
 * at a read-and-compare of an existing file, so the two always see the same bytes. CanMakeWav is
 * checked at every entry before a header is built, and the in-memory WriteWavFile wraps its
 * samples in a MemorySampleSource.
 */
#include "editors/wav_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/file_ops.h"
#include "platform/file_system.h"

namespace pirn {

namespace {

void PutLe16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

void PutLe32(u8* p, u32 v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

// Taken in 64 bits so that a huge sample count cannot wrap before CanMakeWav's 4 GiB check; e.g.
// 16 bits and 1000 samples give 2000 bytes.
u64 DataBytes(const WavParameters& w) { return u64{w.bits_per_sample} * w.sample_count / 8; }

// The first stored byte of a u16 holding 1 is 1 only when the low byte comes first.
bool HostIsLittleEndian() {
    const u16 probe = 1;
    u8 first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

void BuildWavHeader(const WavParameters& w, u8 h[kWavHeaderSize]) {
    const u32 data = static_cast<u32>(DataBytes(w));
    // Bytes per frame: 16 bits and 2 channels give 4, so the byte rate written below at 44100 Hz
    // is 176400.
    const u32 block_align = u32{w.bits_per_sample} / 8 * w.channels;
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow, plus
    // the data.
    PutLe32(h + 4, data + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, w.channels);
    PutLe32(h + 24, w.sample_rate);
    PutLe32(h + 28, w.sample_rate * block_align);
    PutLe16(h + 32, block_align);
    PutLe16(h + 34, w.bits_per_sample);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, data);
}

namespace {

// Hands out samples held in memory, a buffer's worth at a time.
class MemorySampleSource : public WavSampleSource {
public:
    MemorySampleSource(const i16* samples, u32 count) : samples_(samples), left_(count) {}
    // Returns a pointer into the caller's samples and never fills the buffer; once left_ is 0 the
    // count is 0, which ProduceWavBytes takes as the source running dry.
    const i16* Next(i16*, u32 room, u32* count) override {
        *count = std::min(room, left_);
        const i16* at = samples_;
        samples_ += *count;
        left_ -= *count;
        return at;
    }

private:
    const i16* samples_;
    u32 left_;
};

}  // namespace

namespace {

bool CanMakeWav(const WavParameters& w) {
    return w.bits_per_sample == 16 && w.channels != 0 && w.sample_rate != 0 && DataBytes(w) + 36 <= 0xFFFFFFFFu;
}

// The file's bytes, the header and then the samples in little-endian
// order, handed to `sink` a piece at a time through one buffer of
// kWavChunkSamples. False when the source ends early or the sink refuses.
bool ProduceWavBytes(const WavParameters& w, WavSampleSource& source,
                     const std::function<bool(const void* bytes, size_t size)>& sink) {
    u8 header[kWavHeaderSize];
    BuildWavHeader(w, header);
    if (!sink(header, sizeof header)) return false;
    // Sized to the sound when it is shorter than a chunk; with no samples it is empty, the loop
    // below never runs, and the file is a header with an empty data chunk.
    std::vector<i16> buffer(std::min<u32>(kWavChunkSamples, w.sample_count));
    const bool little_endian = HostIsLittleEndian();
    u32 left = w.sample_count;
    while (left > 0) {
        u32 count = 0;
        const i16* samples = source.Next(buffer.data(), std::min<u32>(left, u32(buffer.size())), &count);
        // A source that stops early or overshoots fails the whole file, because the header already
        // promised exactly sample_count samples.
        if (count == 0 || count > left) return false;
        // Each element is read before its own two bytes are rewritten, so this also works when the
        // source handed back the buffer itself.
        if (!little_endian) {
            // In place in the buffer, or from where the source holds them.
            u8* le = reinterpret_cast<u8*>(buffer.data());
            for (u32 i = 0; i < count; ++i) {
                const u16 v = static_cast<u16>(samples[i]);
                PutLe16(le + 2 * size_t{i}, v);
            }
            samples = buffer.data();
        }
        if (!sink(samples, size_t{count} * 2)) return false;
        left -= count;
    }
    return true;
}

}  // namespace

int WriteWavFile(const std::string& path, const WavParameters& w, WavSampleSource& source, std::string* failure) {
    if (!CanMakeWav(w)) return 0;
    SafeFileWriter out;
    out.set_sync(false);  // an export can always be made again; syncing each file would dominate
    // Commit is reached only after Open and every write succeeded; any failure falls through to
    // taking the reason and then Abandon.
    const bool written = out.Open(path) &&
                         ProduceWavBytes(w, source, [&out](const void* bytes, size_t size) {
                             return out.Write(bytes, size);
                         }) &&
                         out.Commit();
    if (written) return 1;
    if (failure) *failure = out.FailureReason();
    out.Abandon();
    return 0;
}

BatchFileBytes CompareWavFile(const std::string& path, const WavParameters& w, WavSampleSource& source) {
    if (!CanMakeWav(w)) return BatchFileBytes::kUnwritten;
    FileInfo info;
    // Any length other than header plus data cannot match, so such a file is rejected without
    // reading it.
    if (!StatPath(&info, path) || (info.flags & kFileIsFolder) || info.size != kWavHeaderSize + DataBytes(w))
        return BatchFileBytes::kOther;
    std::FILE* in = OpenFileStream(path, "rb");
    if (!in) return BatchFileBytes::kOther;
    std::vector<u8> there;
    // Each produced piece is compared with the same number of bytes read from the file; the first
    // short read or difference stops the production.
    const bool same = ProduceWavBytes(w, source, [in, &there](const void* bytes, size_t size) {
        there.resize(size);
        return std::fread(there.data(), 1, size, in) == size && std::memcmp(there.data(), bytes, size) == 0;
    });
    CloseFileStream(in);
    return same ? BatchFileBytes::kSame : BatchFileBytes::kOther;
}

int WriteWavFile(const std::string& path, const WavParameters& w) {
    // Null samples are accepted only when there are none to read.
    if (w.sample_count > 0 && !w.samples) return 0;
    MemorySampleSource source(w.samples, w.sample_count);
    return WriteWavFile(path, w, source);
}

}  // namespace pirn
