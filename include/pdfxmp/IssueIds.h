// Every check identifier and message identifier that libpdfxmp reports, each spelt once.
//
// A finding is a severity, a check identifier (the family of checks) and a message identifier
// (the finding itself), with up to three text arguments. The identifiers are part of the
// interface with the host and are passed exactly as written here; hosts compare against these
// constants rather than spelling the texts again.
#pragma once

// clang-format off
// X(constant name, identifier text)
#define PDFXMP_CHECK_IDS(X) \
    X(kObjectCorrect, L"V_MetaObjectCorrect") \
    X(kXMLCorrect, L"V_MetaXMLCorrect") \
    X(kXMPPacketStructure, L"V_MetaXMPPacketStructure") \
    X(kXMPPacketAttributes, L"V_MetaXMPPacketAttributes") \
    X(kDocInfoSync, L"V_MetaDocInfoSync") \
    X(kXMPStructure, L"V_MetaXMPStructure") \
    X(kXMPNamespaces, L"V_MetaXMPNamespaces") \
    X(kRDFQualifiedAttribute, L"V_MetaRDFQualifiedAttribute") \
    X(kSchemaEmbedding, L"V_MetaSchemaEmbedding") \
    X(kXMPValueCheck, L"V_MetaXMPValueCheck") \
    X(kXMPDuplicatedSchema, L"V_MetaXMPDuplicatedSchema")

// X(constant name, identifier text, number of text arguments the finding carries)
#define PDFXMP_MESSAGE_IDS(X) \
    X(kWrongReference, L"PDFA_LOG_MSG_WrongReference", 0) \
    X(kHasFilter, L"PDFA_LOG_MSG_Metadata_HasFilter", 0) \
    X(kXMLCorrupted, L"PDFA_LOG_MSG_Metadata_XMLCorrupted", 0) \
    /* Well-formed as far as read, but nested deeper than the reader follows: the limit. */ \
    X(kXMLNestedTooDeep, L"PDFA_LOG_MSG_Metadata_XMLNestedTooDeep", 1) \
    /* Well-formed, but not namespace-well-formed: the name or declaration at fault. */ \
    X(kXMLNamespaceError, L"PDFA_LOG_MSG_Metadata_XMLNamespaceError", 1) \
    X(kIncorrectOrMissingXMPpacketHeader, L"PDFA_LOG_MSG_Metadata_IncorrectOrMissingXMPpacketHeader", 1) \
    X(kIncorrect_order_begin_id_in_packet, L"PDFA_LOG_MSG_Metadata_Incorrect_order_begin_id_in_packet", 0) \
    X(kNotUTF8, L"PDFA_LOG_MSG_Metadata_NotUTF8", 1) \
    /* A value of a UTF-8 packet held broken sequences, read as U+FFFD: property, bytes. */ \
    X(kValueNotUTF8, L"PDFA_LOG_MSG_Metadata_ValueNotUTF8", 2) \
    /* An entity reference in a value, dropped unexpanded: property, reference. */ \
    X(kEntityReferenceDropped, L"PDFA_LOG_MSG_Metadata_EntityReferenceDropped", 2) \
    X(kIncorrectPacketID, L"PDFA_LOG_MSG_Metadata_IncorrectPacketID", 1) \
    X(kNoXMPpacketAtribute, L"PDFA_LOG_MSG_Metadata_NoXMPpacketAtribute", 1) \
    X(kUsedUnexpectedAttributes, L"PDFA_LOG_MSG_Metadata_UsedUnexpectedAttributes", 1) \
    X(kIncorrectTrailer, L"PDFA_LOG_MSG_Metadata_IncorrectTrailer", 0) \
    X(kReadOnlyTrailer, L"PDFA_LOG_MSG_Metadata_ReadOnlyTrailer", 0) \
    X(kNoOrIncorrectPad, L"PDFA_LOG_MSG_Metadata_NoOrIncorrectPad", 0) \
    X(kDocInfoAndMetadataValuesNotSync, L"PDFA_LOG_MSG_Metadata_DocInfoAndMetadataValuesNotSync", 2) \
    X(kDocInfoUnicodeEncoding, L"PDFA_LOG_MSG_Metadata_DocInfoUnicodeEncoding", 1) \
    X(kDocInfoValueTooLong, L"PDFA_LOG_MSG_Metadata_DocInfoValueTooLong", 2) \
    X(kProhibitedValue, L"PDFA_LOG_MSG_ProhibitedValue", 2) \
    X(kIncorrect_xmpmeta, L"PDFA_LOG_MSG_Metadata_Incorrect_xmpmeta", 0) \
    X(kWrongStructure, L"PDFA_LOG_MSG_Metadata_WrongStructure", 0) \
    X(kUnexpectedNode, L"PDFA_LOG_MSG_Metadata_UnexpectedNode", 1) \
    X(kUnexpectedAttribute, L"PDFA_LOG_MSG_Metadata_UnexpectedAttribute", 2) \
    X(kIncorrectNamespaceFixable, L"PDFA_LOG_MSG_Metadata_IncorrectNamespaceFixable", 2) \
    X(kNamespaceNotFound, L"PDFA_LOG_MSG_Metadata_NamespaceNotFound", 2) \
    X(kIncorrectNamespace, L"PDFA_LOG_MSG_Metadata_IncorrectNamespace", 2) \
    X(kPrefixNotRequired, L"PDFA_LOG_MSG_Metadata_PrefixNotRequired", 2) \
    X(kIncorrectRDFabout, L"PDFA_LOG_MSG_Metadata_IncorrectRDFabout", 1) \
    X(kRDFaboutDiffers, L"PDFA_LOG_MSG_Metadata_RDFaboutDiffers", 2) \
    X(kNoSchemaDefinition, L"PDFA_LOG_MSG_Metadata_NoSchemaDefinition", 1) \
    X(kUnusedNamespaceDeclaration, L"PDFA_LOG_MSG_Metadata_UnusedNamespaceDeclaration", 1) \
    X(kIncorrectValueType, L"PDFA_LOG_MSG_Metadata_IncorrectValueType", 2) \
    X(kTheOnlyNodeMustBe, L"PDFA_LOG_MSG_Metadata_TheOnlyNodeMustBe", 1) \
    X(kMissingParseTypeAttribute, L"PDFA_LOG_MSG_Metadata_MissingParseTypeAttribute", 1) \
    X(kWrongUsingParseTypeAttribute, L"PDFA_LOG_MSG_Metadata_WrongUsingParseTypeAttribute", 1) \
    X(kIncorrectProrertyValueType, L"PDFA_LOG_MSG_Metadata_IncorrectProrertyValueType", 3) \
    X(kProrertyAttributeMissed, L"PDFA_LOG_MSG_Metadata_ProrertyAttributeMissed", 1) \
    X(kMissingRequiredSchemaProperty, L"PDFA_LOG_MSG_Metadata_MissingRequiredSchemaProperty", 1) \
    X(kIncorrectUsingAttribute, L"PDFA_LOG_MSG_Metadata_IncorrectUsingAttribute", 2) \
    X(kArray_Type, L"PDFA_LOG_MSG_Metadata_Array_Type", 3) \
    X(kIncorrectFieldValueType, L"PDFA_LOG_MSG_Metadata_IncorrectFieldValueType", 3) \
    X(kFieldAttributeMissed, L"PDFA_LOG_MSG_Metadata_FieldAttributeMissed", 1) \
    X(kValueTypeAttributeMissed, L"PDFA_LOG_MSG_Metadata_ValueTypeAttributeMissed", 1) \
    X(kUsedUndefinedCustomValueType, L"PDFA_LOG_MSG_Metadata_UsedUndefinedCustomValueType", 1) \
    X(kCustomSchemaDuplicatesPredefinedOne, L"PDFA_LOG_MSG_Metadata_CustomSchemaDuplicatesPredefinedOne", 2) \
    X(kUsedNonQualifiedName, L"PDFA_LOG_MSG_Metadata_UsedNonQualifiedName", 1) \
    X(kPrefixNotPreferred, L"PDFA_LOG_MSG_Metadata_PrefixNotPreferred", 2) \
    X(kBothNotationUsed, L"PDFA_LOG_MSG_Metadata_BothNotationUsed", 2) \
    X(kIncorrectDescriptionProperty, L"PDFA_LOG_MSG_Metadata_IncorrectDescriptionProperty", 1) \
    X(kExtraUsageOfArray, L"PDFA_LOG_MSG_Metadata_ExtraUsageOfArray", 1) \
    X(kNoLanguageQuialifier, L"PDFA_LOG_MSG_Metadata_NoLanguageQuialifier", 1) \
    X(kPropertyProhibitedOrDeprecated, L"PDFA_LOG_MSG_Metadata_PropertyProhibitedOrDeprecated", 1) \
    X(kPropertyShallUseEmbeddedSchema, L"PDFA_LOG_MSG_Metadata_PropertyShallUseEmbeddedSchema", 1) \
    X(kProperty_xmpMM_InstanceID_Not_Embedded, L"PDFA_LOG_MSG_Metadata_Property_xmpMM_InstanceID_Not_Embedded", 1) \
    X(kPropertyFieldProhibitedOrDeprecated, L"PDFA_LOG_MSG_Metadata_PropertyFieldProhibitedOrDeprecated", 2) \
    X(kPropertyFieldShallUseEmbeddedSchema, L"PDFA_LOG_MSG_Metadata_PropertyFieldShallUseEmbeddedSchema", 2) \
    X(kPropertyFieldDuplicated, L"PDFA_LOG_MSG_Metadata_PropertyFieldDuplicated", 2) \
    X(kWrongValueForTypeWithFields, L"PDFA_LOG_MSG_Metadata_WrongValueForTypeWithFields", 2) \
    X(kIncorrectValue, L"PDFA_LOG_MSG_Metadata_IncorrectValue", 2) \
    X(kIncorrectFieldValue, L"PDFA_LOG_MSG_Metadata_IncorrectFieldValue", 3) \
    X(kProhibitedPropertyMustBeReplaceWith, L"PDFA_LOG_MSG_Metadata_ProhibitedPropertyMustBeReplaceWith", 2) \
    X(kPropertyEntriesRestricted, L"PDFA_LOG_MSG_Metadata_PropertyEntriesRestricted", 2) \
    X(kPropertyUsedForWrongObject, L"PDFA_LOG_MSG_Metadata_PropertyUsedForWrongObject", 2) \
    X(kMissedRequiredPropertyOfTheSchema, L"PDFA_LOG_MSG_Metadata_MissedRequiredPropertyOfTheSchema", 2) \
    X(kMissedRecommendedPropertyOfTheSchema, L"PDFA_LOG_MSG_Metadata_MissedRecommendedPropertyOfTheSchema", 2) \
    X(kMissedRequiredFieldInPropValueType, L"PDFA_LOG_MSG_Metadata_MissedRequiredFieldInPropValueType", 3) \
    /* /Info and XMP matching; the first argument is the /Info key. Damaged text (U+FFFD, bytes */ \
    /* that were not UTF-8) kept off the readable side: key, XMP property. */ \
    X(kDocInfoMangledTextKept, L"PDFA_LOG_MSG_Metadata_DocInfoMangledTextKept", 2) \
    /* Damaged text, the only value there is, copied to the empty side: key, XMP property. */ \
    X(kDocInfoMangledTextCopied, L"PDFA_LOG_MSG_Metadata_DocInfoMangledTextCopied", 2) \
    /* Characters XML cannot carry removed from the value written to both sides: key. */ \
    X(kDocInfoCharactersRemoved, L"PDFA_LOG_MSG_Metadata_DocInfoCharactersRemoved", 1) \
    /* A text over PDF/A-1's 65,535 bytes cut on both sides: key. */ \
    X(kDocInfoTextCut, L"PDFA_LOG_MSG_Metadata_DocInfoTextCut", 1) \
    /* The property holds another shape and is left alone: key, XMP property, kind found. */ \
    X(kDocInfoWrongValueShape, L"PDFA_LOG_MSG_Metadata_DocInfoWrongValueShape", 3) \
    /* The /Info value is no text string and is left alone: key, type found. */ \
    X(kDocInfoValueNotText, L"PDFA_LOG_MSG_Metadata_DocInfoValueNotText", 2) \
    /* The packet is not written in UTF-8, the one encoding the part allows: the encoding. */ \
    X(kPacketNotUtf8, L"PDFA_LOG_MSG_Metadata_PacketNotUtf8", 1) \
    /* The trailer has /Info while the catalog has no /PieceInfo. */ \
    X(kDocInfoWithoutPieceInfo, L"PDFA_LOG_MSG_Metadata_DocInfoWithoutPieceInfo", 0) \
    /* An /Info key other than ModDate, which is all /Info may hold: key. */ \
    X(kDocInfoKeyNotAllowed, L"PDFA_LOG_MSG_Metadata_DocInfoKeyNotAllowed", 1) \
    /* The packet's bytes are neither UTF-8, UTF-16 nor UTF-32: the encoding it was read in. */ \
    X(kPacketNotUnicode, L"PDFA_LOG_MSG_Metadata_PacketNotUnicode", 1)
// clang-format on

namespace pdfxmp {

// The severity of a finding, as the callbacks receive it.
enum eSeverity : int {
    kSeverityWarning = 1, // worth knowing; the metadata stays usable (no padding, read-only)
    kSeverityError = 2,   // a fault: the metadata is invalid, missing or disagrees with /Info
};

// Check identifiers: pdfxmp::check::kObjectCorrect is "V_MetaObjectCorrect", and so on.
namespace check {
#define PDFXMP_DEFINE_ID(name, text) inline constexpr const wchar_t* name = text;
PDFXMP_CHECK_IDS(PDFXMP_DEFINE_ID)
} // namespace check

// Message identifiers: pdfxmp::msg::kWrongReference is "PDFA_LOG_MSG_WrongReference",
// pdfxmp::msg::kHasFilter is "PDFA_LOG_MSG_Metadata_HasFilter", and so on.
namespace msg {
#define PDFXMP_DEFINE_MESSAGE_ID(name, text, arity) inline constexpr const wchar_t* name = text;
PDFXMP_MESSAGE_IDS(PDFXMP_DEFINE_MESSAGE_ID)
#undef PDFXMP_DEFINE_MESSAGE_ID
#undef PDFXMP_DEFINE_ID
} // namespace msg

// A message identifier with the number of arguments its finding carries, so that the library's
// reporting function takes exactly that many: pdfxmp::message::kNotUTF8 is "..._NotUTF8" with
// one argument, and so on.
template <int Arity> struct MessageId {
    const wchar_t* text;
};
namespace message {
#define PDFXMP_DEFINE_TYPED_ID(name, text, arity) inline constexpr MessageId<arity> name{text};
PDFXMP_MESSAGE_IDS(PDFXMP_DEFINE_TYPED_ID)
#undef PDFXMP_DEFINE_TYPED_ID
} // namespace message

// Every message identifier, in the order of the table above; for hosts that keep a text for
// each one.
#define PDFXMP_LIST_ID(name, text) text,
#define PDFXMP_LIST_MESSAGE_ID(name, text, arity) text,
#define PDFXMP_LIST_ARITY(name, text, arity) arity,
inline constexpr const wchar_t* kAllMessageIds[] = {PDFXMP_MESSAGE_IDS(PDFXMP_LIST_MESSAGE_ID)};
// The number of arguments of each message, in the same order.
inline constexpr int kAllMessageArities[] = {PDFXMP_MESSAGE_IDS(PDFXMP_LIST_ARITY)};
inline constexpr const wchar_t* kAllCheckIds[] = {PDFXMP_CHECK_IDS(PDFXMP_LIST_ID)};
#undef PDFXMP_LIST_ARITY
#undef PDFXMP_LIST_MESSAGE_ID
#undef PDFXMP_LIST_ID

} // namespace pdfxmp
