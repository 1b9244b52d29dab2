// Decoding of stream content for CPdfStreamObj::ReadContent.
#include <pdfxmp/PdfObjects.h>

// Not built yet: only unfiltered content is returned; /FlateDecode follows with the host
// layer's decoding work.
int CPdfStreamObj::ReadContent(quill_basic_stringstream* out, CImage_atributes* /*attributes*/) {
    if (out == nullptr) {
        return 0;
    }
    out->clear();
    bool decoded = m_contentState == 1 || m_imported;
    if (!decoded && m_dictionary->GetDictionaryItem("Filter") != nullptr) {
        return 0;
    }
    out->write(m_content.data(), m_content.size());
    return 1;
}
