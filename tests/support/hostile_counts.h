#pragma once
// Tags whose 16-bit counts claim the most they can (65535) while the data
// holds far less: a reader that sizes its arrays from the counts before
// checking them against the data takes megabytes for a tag of a hundred
// bytes. Each case is read under an allocation meter, and what the reader
// held must stay within a few times the tag's own bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/allocation_meter.h"

namespace pirn_test {

struct HostileCountsCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<size_t> countsAtMax;  // offsets of big-endian u16 counts set to 65535
    bool reads;                       // the reader accepts the result
};

// read returns 1 when it accepted the bytes, 0 when it refused them.
// leastGoodPeak: what a good read holds at least (so the meter is seen to
// count the reader's sections at all).
inline void ExpectReaderHoldsNoMoreThanTheBytesDescribe(const std::vector<HostileCountsCase>& cases,
                                                         size_t leastGoodPeak,
                                                         const std::function<int(const std::vector<uint8_t>&)>& read) {
    for (const HostileCountsCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        for (size_t at : c.countsAtMax) bytes[at] = bytes[at + 1] = 0xFF;
        AllocationMeter meter;
        EXPECT_EQ(read(bytes), c.reads ? 1 : 0);
        EXPECT_LE(meter.PeakBytes(), 4 * bytes.size() + 1024);
        if (c.reads) {
            EXPECT_GE(meter.PeakBytes(), leastGoodPeak) << "the meter sees the sections read";
        }
    }
}

}  // namespace pirn_test
