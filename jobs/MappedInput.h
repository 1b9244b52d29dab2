// A regular input file mapped into memory for qpdf, guarded against the file shrinking.
//
// qpdf reads a document taken from memory without a system call per object, which makes
// opening and writing large files markedly faster than reading them through a FILE. A mapping
// has one hazard a read copy has not: should another process truncate the file while it is
// mapped, touching a page past the new end raises SIGBUS. A handler installed with the first
// mapping turns that fault into zero bytes (an anonymous page is mapped over the rest of the
// file) and marks the mapping, so that the document is refused instead of the process dying;
// a fault elsewhere goes to whatever handler was there before.
#pragma once

#include <cstddef>
#include <memory>

namespace pdfxmp::qpdfhost {

class MappedInput {
public:
    // The `size` bytes of the open regular file `fd` mapped read-only, or null when they cannot
    // be mapped (the caller then reads the file). The descriptor may be closed afterwards.
    static std::unique_ptr<MappedInput> Map(int fd, std::size_t size);
    ~MappedInput();
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;

    const char* data() const {
        return m_data;
    }
    std::size_t size() const {
        return m_size;
    }
    // True once a part of the file was found missing: the file was cut while mapped, and what
    // was read from there was zeros, not the file.
    bool WasTruncated() const;
    // Takes the pages read so far out of the process's resident memory. The mapping stays
    // valid: a page touched again is read back from the file (or the page cache).
    void DropResidentPages() const;

private:
    MappedInput(char* data, std::size_t size, int slot) : m_data(data), m_size(size), m_slot(slot) {
    }

    char* m_data;
    std::size_t m_size;
    int m_slot;
};

} // namespace pdfxmp::qpdfhost
