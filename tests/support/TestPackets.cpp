// Building XMP packets and stream content for the tests.
#include "support/TestPackets.h"

#include <zlib.h>

#include <stdexcept>

std::string
Description(const std::string& attributes, const std::string& body, const std::string& about) {
    std::string start = "<rdf:Description rdf:about=\"" + about + "\"";
    if (!attributes.empty()) {
        // Adds the separating space only when the caller left it out, so "a='1'" and " a='1'" give
        // the same element.
        start += (attributes[0] == ' ' ? "" : " ") + attributes;
    }
    if (body.empty()) {
        return start + "/>";
    }
    return start + ">" + body + "</rdf:Description>";
}

std::string XmpBody(const std::string& descriptions) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           descriptions + "</rdf:RDF></x:xmpmeta>";
}

std::string WrapPacket(const std::string& body) {
    std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n";
    packet += body;
    packet += "\n";
    // Each line is 100 spaces plus CR and LF, so the padding comes to 1020 bytes.
    for (int i = 0; i < 10; ++i) {
        packet += std::string(100, ' ') + "\r\n";
    }
    packet += "<?xpacket end='w'?>";
    return packet;
}

std::string Deflate(const std::string& bytes) {
    // compressBound gives the worst-case size, so the buffer is large enough even for input that
    // does not shrink. `size` goes in as the capacity and comes back as the number of bytes
    // written.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&out[0]),
                 &size,
                 reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK) {
        throw std::runtime_error("compress failed");
    }
    // Cuts off the unused tail, which would otherwise follow the compressed data as zero bytes.
    out.resize(size);
    return out;
}
