// Support for validator tests: a recording validator, and a fixture that brings the
// process-wide validation context back to its load-time state before and after each test.
#pragma once

#include "fakes/RecordingHelper.h"
#include "pdfa/ValidationContext.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <gtest/gtest.h>

#include <string>

// A validator that records its findings; the registry and the document are open to tests.
class RecordingValidator : public RecordingHelperT<CMetadataHelperBaseEx> {
public:
    using RecordingHelperT<CMetadataHelperBaseEx>::RecordingHelperT;
    using CMetadataHelperBaseEx::m_metadataDoc;
    using CMetadataHelperBaseEx::m_registry;
    using CMetadataHelperBaseEx::m_templateFields;
};

class ValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        pdfxmp::ResetValidationContext();
    }
    void TearDown() override {
        pdfxmp::ResetValidationContext();
    }
};

// Points the support-resources directory at `directory` while it lives.
class ResourcesDirectory {
public:
    explicit ResourcesDirectory(const std::string& directory);
    ~ResourcesDirectory();
    ResourcesDirectory(const ResourcesDirectory&) = delete;
    ResourcesDirectory& operator=(const ResourcesDirectory&) = delete;

private:
    std::string m_previous;
    bool m_hadPrevious;
};
