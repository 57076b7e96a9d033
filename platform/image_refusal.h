#pragma once
// Why an image file is refused, in the words the README uses and with what
// to do about it ("1-bit images are not read: save it as an 8-bit PNG"), so
// a box or log line can say more than that reading failed. A codec notes the
// reason where it refuses a file for a known one; LoadImageFile and
// IdentifyImageFile hand it on in the file's record. Files refused for no
// known reason (damage the codec cannot name) leave it empty, and callers
// keep their own general text.

#include <string>

#include "platform/types.h"

namespace pirn {

// Notes the reason for the image being read on this thread; returns false,
// so a codec can `return RefuseImage(...)`.
bool RefuseImage(std::string reason);
// Forgets a noted reason (before a read starts).
void ClearImageRefusal();
// The reason noted since the last clear, emptied; empty when none.
std::string TakeImageRefusal();

// The reasons several codecs share.
std::string LowBitDepthRefusal(u32 bits);       // 1, 2 and 4 bits per pixel or sample
std::string WideChannelRefusal(u32 bits);       // 16 (or more) bits per channel
std::string GreyWithAlphaRefusal();
std::string OverSizeRefusal();                  // more than 1 GiB of pixel data
std::string CutShortRefusal();

// "'name': reason." for a message naming the file.
std::string NamedRefusal(const std::string& name, const std::string& reason);

}  // namespace pirn
