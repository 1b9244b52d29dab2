/*
 * Uses non-fatal expectations, so a packet that fails to load or parse marks the test as failed
 * but still returns a result, with the raw bytes read before any parsing.
 */
#include "fakes/WrittenPacket.h"

#include "fakes/RecordingHelper.h"

#include <gtest/gtest.h>

WrittenPacket ReadWrittenPacket(TestDocument& doc) {
    WrittenPacket written;
    written.bytes = doc.metadataBytes();
    RecordingHelper reader(&doc.db(), nullptr);
    EXPECT_TRUE(reader.LoadMetaData(doc.catalog()->GetDictionaryItem("Metadata")));
    EXPECT_TRUE(reader.findings.empty()) << reader.findings.front();
    EXPECT_EQ(CMetadataHelperBase::ParseMetadata(
                  reader.GetLoadedMetadataXmlDocument(), reader.GetMetadataFields(), nullptr),
              1);
    written.pdfa = reader.IsPDFA1b();
    reader.GetTitle(written.title);
    return written;
}
