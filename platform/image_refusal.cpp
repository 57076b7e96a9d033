/*
 * Keeps one refusal reason per thread: RefuseImage sets it, ClearImageRefusal empties it before a
 * read, and TakeImageRefusal takes it afterwards. The shared refusal texts live here too.
 */
#include "platform/image_refusal.h"

#include <utility>

#include "platform/strings.h"

namespace pirn {

namespace {

// Per thread: the collection builders read images on worker threads.
thread_local std::string t_refusal;

}  // namespace

// A later refusal on the same thread replaces an earlier one, so the last reason noted wins.
bool RefuseImage(std::string reason) {
    t_refusal = std::move(reason);
    return false;
}

void ClearImageRefusal() { t_refusal.clear(); }

// Swapping leaves the thread's note empty, so a second take without a new refusal returns "".
std::string TakeImageRefusal() {
    std::string reason;
    reason.swap(t_refusal);
    return reason;
}

std::string LowBitDepthRefusal(u32 bits) {
    return FormatString("%u-bit images are not read: save it as an 8-bit PNG", bits);
}

std::string WideChannelRefusal(u32 bits) {
    return FormatString("%u-bit channels are not read: save it with 8 bits per channel", bits);
}

std::string GreyWithAlphaRefusal() {
    return "Grey with alpha is not read: save it as RGBA, or as grey without alpha";
}

std::string OverSizeRefusal() { return "Images of more than 1 GiB of pixel data are not read"; }

std::string CutShortRefusal() { return "The file is cut short: it holds less than its header promises"; }

std::string NamedRefusal(const std::string& name, const std::string& reason) {
    return "'" + name + "': " + reason + ".";
}

}  // namespace pirn
