/*
 * A helper built on a document without metadata must return a null loaded XML document.
 */
#include <pdfxmp/MetadataHelperBase.h>

#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

TEST(AHelper, BindsToADocumentWithoutMetadata) {
    TestDocument doc;
    CMetadataHelperBase helper(&doc.db(), false);
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), nullptr);
}
