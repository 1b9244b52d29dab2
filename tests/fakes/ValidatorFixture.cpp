/*
 * Redirects the template lookup through an environment variable and can fill a temporary directory
 * with altered templates. OutOfUseTemplates writes its copies first and then holds a
 * ResourcesDirectory that points at them. The variable belongs to the whole process, so nested
 * redirections must end in reverse order for the earlier value to return.
 */
#include "fakes/ValidatorFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {
const char kResourcesVariable[] = "PDFXMP_RESOURCES";
}

ResourcesDirectory::ResourcesDirectory(const std::string& directory) {
    const char* previous = std::getenv(kResourcesVariable);
    m_hadPrevious = previous != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer from getenv. The flag
    // keeps an unset variable distinct from one set to empty.
    m_previous = m_hadPrevious ? previous : "";
    setenv(kResourcesVariable, directory.c_str(), 1);
}

ResourcesDirectory::~ResourcesDirectory() {
    if (m_hadPrevious) {
        setenv(kResourcesVariable, m_previous.c_str(), 1);
    } else {
        unsetenv(kResourcesVariable);
    }
}

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds the status attribute to the rdf:li that declares `localName`, wherever it does.
void MarkOutOfUse(std::string& xml, const std::string& localName) {
    const std::string name = "<pdfaProperty:name>" + localName + "</pdfaProperty:name>";
    for (std::size_t at = xml.find(name); at != std::string::npos; at = xml.find(name, at + 1)) {
        const std::size_t item = xml.rfind("<rdf:li ", at);
        const std::string status = " pdfaValidate:status=\"deprecated\"";
        xml.insert(xml.find('>', item), status);
        // The inserted text is 33 characters long, so a name found at 200 now starts at 233 and
        // the next search begins at 234. Without this step the same name would be found again and
        // marked endlessly.
        at += status.size(); // the name moved past the inserted text
    }
}

} // namespace

OutOfUseTemplates::OutOfUseTemplates(const std::vector<std::string>& localNames) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/pdfxmp-templates-XXXXXX";
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real directory name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_directory = pattern;
    for (const char* file :
         {"metadata.xml", "PDFA_XMP_1.xml", "PDFA_XMP_2.xml", "PDFA_XMP_3.xml"}) {
        std::string xml = ReadWhole(std::string(PDFXMP_SOURCE_RESOURCES) + "/" + file);
        for (const std::string& localName : localNames) {
            MarkOutOfUse(xml, localName);
        }
        m_files.push_back(m_directory + "/" + file);
        std::ofstream(m_files.back(), std::ios::binary) << xml;
    }
    m_resources = std::make_unique<ResourcesDirectory>(m_directory);
}

OutOfUseTemplates::~OutOfUseTemplates() {
    // The variable is restored before the files go, so it never names a deleted directory. The
    // files must go before rmdir, which removes only empty directories.
    m_resources.reset();
    for (const std::string& file : m_files) {
        unlink(file.c_str());
    }
    rmdir(m_directory.c_str());
}
