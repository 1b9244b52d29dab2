#include "fakes/ValidatorFixture.h"

#include <cstdlib>

namespace {
const char kResourcesVariable[] = "PDFXMP_RESOURCES";
}

ResourcesDirectory::ResourcesDirectory(const std::string& directory) {
    const char* previous = std::getenv(kResourcesVariable);
    m_hadPrevious = previous != nullptr;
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
