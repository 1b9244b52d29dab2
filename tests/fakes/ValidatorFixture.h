// Support for validator tests: a recording validator, and a fixture that brings the
// process-wide validation context back to its load-time state before and after each test.
#pragma once

#include "fakes/RecordingHelper.h"
#include "pdfa/ValidationContext.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The shipped templates copied into a directory of their own, where each property named (by
// local name, such as "LastURL") carries pdfaValidate:status="deprecated": for tests of what
// the validator does with a property its template puts out of use, which no shipped template
// does. The support-resources directory points there while it lives.
class OutOfUseTemplates {
public:
    explicit OutOfUseTemplates(const std::vector<std::string>& localNames);
    ~OutOfUseTemplates();
    OutOfUseTemplates(const OutOfUseTemplates&) = delete;
    OutOfUseTemplates& operator=(const OutOfUseTemplates&) = delete;

private:
    std::string m_directory;
    std::vector<std::string> m_files;
    std::unique_ptr<ResourcesDirectory> m_resources;
};
