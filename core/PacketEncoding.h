// The character encoding of an XMP packet. XMP allows UTF-8, UTF-16 and UTF-32 in either byte
// order, with or without a byte order mark; the library reads all of them and works on UTF-8.
#pragma once

#include <string>

namespace pdfxmp {

enum class PacketEncoding { kUtf8, kUtf16BE, kUtf16LE, kUtf32BE, kUtf32LE };

// The encoding of packet bytes: told by a byte order mark at the start, else by the byte
// pattern of "<?xpacket" (or, for a packet without a header, of "x:xmpmeta") in one of the
// encodings. UTF-8 when neither tells.
PacketEncoding DetectPacketEncoding(const std::string& bytes);

// The packet as UTF-8. A byte order mark at the very start is dropped, in every encoding (the
// one inside the header's `begin` attribute stays, as U+FEFF, so `begin` reads as UTF-8's). A
// code unit that is not a character (an unpaired surrogate, a value above U+10FFFF) becomes
// U+FFFD; an incomplete unit at the end is dropped. UTF-8 bytes are otherwise returned as they
// are.
std::string DecodePacketToUtf8(const std::string& bytes, PacketEncoding encoding);

// The name of an encoding ("UTF-16BE"). A document parsed from a packet of another encoding than
// UTF-8 keeps it as its file encoding, so that a rule that allows UTF-8 alone finds it there.
const wchar_t* PacketEncodingName(PacketEncoding encoding);

} // namespace pdfxmp
