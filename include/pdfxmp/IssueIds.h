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

#define PDFXMP_MESSAGE_IDS(X) \
    X(kWrongReference, L"PDFA_LOG_MSG_WrongReference") \
    X(kHasFilter, L"PDFA_LOG_MSG_Metadata_HasFilter") \
    X(kXMLCorrupted, L"PDFA_LOG_MSG_Metadata_XMLCorrupted") \
    X(kIncorrectOrMissingXMPpacketHeader, L"PDFA_LOG_MSG_Metadata_IncorrectOrMissingXMPpacketHeader") \
    X(kIncorrect_order_begin_id_in_packet, L"PDFA_LOG_MSG_Metadata_Incorrect_order_begin_id_in_packet") \
    X(kNotUTF8, L"PDFA_LOG_MSG_Metadata_NotUTF8") \
    X(kIncorrectPacketID, L"PDFA_LOG_MSG_Metadata_IncorrectPacketID") \
    X(kNoXMPpacketAtribute, L"PDFA_LOG_MSG_Metadata_NoXMPpacketAtribute") \
    X(kUsedUnexpectedAttributes, L"PDFA_LOG_MSG_Metadata_UsedUnexpectedAttributes") \
    X(kIncorrectTrailer, L"PDFA_LOG_MSG_Metadata_IncorrectTrailer") \
    X(kReadOnlyTrailer, L"PDFA_LOG_MSG_Metadata_ReadOnlyTrailer") \
    X(kNoOrIncorrectPad, L"PDFA_LOG_MSG_Metadata_NoOrIncorrectPad") \
    X(kDocInfoAndMetadataValuesNotSync, L"PDFA_LOG_MSG_Metadata_DocInfoAndMetadataValuesNotSync") \
    X(kDocInfoUnicodeEncoding, L"PDFA_LOG_MSG_Metadata_DocInfoUnicodeEncoding") \
    X(kProhibitedValue, L"PDFA_LOG_MSG_ProhibitedValue") \
    X(kIncorrect_xmpmeta, L"PDFA_LOG_MSG_Metadata_Incorrect_xmpmeta") \
    X(kWrongStructure, L"PDFA_LOG_MSG_Metadata_WrongStructure") \
    X(kUnexpectedNode, L"PDFA_LOG_MSG_Metadata_UnexpectedNode") \
    X(kUnexpectedAttribute, L"PDFA_LOG_MSG_Metadata_UnexpectedAttribute") \
    X(kIncorrectNamespaceFixable, L"PDFA_LOG_MSG_Metadata_IncorrectNamespaceFixable") \
    X(kNamespaceNotFound, L"PDFA_LOG_MSG_Metadata_NamespaceNotFound") \
    X(kIncorrectNamespace, L"PDFA_LOG_MSG_Metadata_IncorrectNamespace") \
    X(kPrefixNotRequired, L"PDFA_LOG_MSG_Metadata_PrefixNotRequired") \
    X(kIncorrectRDFabout, L"PDFA_LOG_MSG_Metadata_IncorrectRDFabout") \
    X(kNoSchemaDefinition, L"PDFA_LOG_MSG_Metadata_NoSchemaDefinition") \
    X(kIncorrectValueType, L"PDFA_LOG_MSG_Metadata_IncorrectValueType") \
    X(kTheOnlyNodeMustBe, L"PDFA_LOG_MSG_Metadata_TheOnlyNodeMustBe") \
    X(kMissingParseTypeAttribute, L"PDFA_LOG_MSG_Metadata_MissingParseTypeAttribute") \
    X(kWrongUsingParseTypeAttribute, L"PDFA_LOG_MSG_Metadata_WrongUsingParseTypeAttribute") \
    X(kIncorrectProrertyValueType, L"PDFA_LOG_MSG_Metadata_IncorrectProrertyValueType") \
    X(kProrertyAttributeMissed, L"PDFA_LOG_MSG_Metadata_ProrertyAttributeMissed") \
    X(kMissingRequiredSchemaProperty, L"PDFA_LOG_MSG_Metadata_MissingRequiredSchemaProperty") \
    X(kIncorrectUsingAttribute, L"PDFA_LOG_MSG_Metadata_IncorrectUsingAttribute") \
    X(kArray_Type, L"PDFA_LOG_MSG_Metadata_Array_Type") \
    X(kIncorrectFieldValueType, L"PDFA_LOG_MSG_Metadata_IncorrectFieldValueType") \
    X(kFieldAttributeMissed, L"PDFA_LOG_MSG_Metadata_FieldAttributeMissed") \
    X(kValueTypeAttributeMissed, L"PDFA_LOG_MSG_Metadata_ValueTypeAttributeMissed") \
    X(kUsedUndefinedCustomValueType, L"PDFA_LOG_MSG_Metadata_UsedUndefinedCustomValueType") \
    X(kCustomSchemaDuplicatesPredefinedOne, L"PDFA_LOG_MSG_Metadata_CustomSchemaDuplicatesPredefinedOne") \
    X(kUsedNonQualifiedName, L"PDFA_LOG_MSG_Metadata_UsedNonQualifiedName") \
    X(kPrefixNotPreferred, L"PDFA_LOG_MSG_Metadata_PrefixNotPreferred") \
    X(kBothNotationUsed, L"PDFA_LOG_MSG_Metadata_BothNotationUsed") \
    X(kIncorrectDescriptionProperty, L"PDFA_LOG_MSG_Metadata_IncorrectDescriptionProperty") \
    X(kExtraUsageOfArray, L"PDFA_LOG_MSG_Metadata_ExtraUsageOfArray") \
    X(kNoLanguageQuialifier, L"PDFA_LOG_MSG_Metadata_NoLanguageQuialifier") \
    X(kPropertyProhibitedOrDeprecated, L"PDFA_LOG_MSG_Metadata_PropertyProhibitedOrDeprecated") \
    X(kPropertyShallUseEmbeddedSchema, L"PDFA_LOG_MSG_Metadata_PropertyShallUseEmbeddedSchema") \
    X(kProperty_xmpMM_InstanceID_Not_Embedded, L"PDFA_LOG_MSG_Metadata_Property_xmpMM_InstanceID_Not_Embedded") \
    X(kPropertyFieldProhibitedOrDeprecated, L"PDFA_LOG_MSG_Metadata_PropertyFieldProhibitedOrDeprecated") \
    X(kPropertyFieldShallUseEmbeddedSchema, L"PDFA_LOG_MSG_Metadata_PropertyFieldShallUseEmbeddedSchema") \
    X(kPropertyFieldDuplicated, L"PDFA_LOG_MSG_Metadata_PropertyFieldDuplicated") \
    X(kWrongValueForTypeWithFields, L"PDFA_LOG_MSG_Metadata_WrongValueForTypeWithFields") \
    X(kIncorrectValue, L"PDFA_LOG_MSG_Metadata_IncorrectValue") \
    X(kIncorrectFieldValue, L"PDFA_LOG_MSG_Metadata_IncorrectFieldValue") \
    X(kProhibitedPropertyMustBeReplaceWith, L"PDFA_LOG_MSG_Metadata_ProhibitedPropertyMustBeReplaceWith") \
    X(kPropertyEntriesRestricted, L"PDFA_LOG_MSG_Metadata_PropertyEntriesRestricted") \
    X(kPropertyUsedForWrongObject, L"PDFA_LOG_MSG_Metadata_PropertyUsedForWrongObject") \
    X(kMissedRequiredPropertyOfTheSchema, L"PDFA_LOG_MSG_Metadata_MissedRequiredPropertyOfTheSchema") \
    X(kMissedRecommendedPropertyOfTheSchema, L"PDFA_LOG_MSG_Metadata_MissedRecommendedPropertyOfTheSchema") \
    X(kMissedRequiredFieldInPropValueType, L"PDFA_LOG_MSG_Metadata_MissedRequiredFieldInPropValueType")
// clang-format on

namespace pdfxmp {

// Check identifiers: pdfxmp::check::kObjectCorrect is "V_MetaObjectCorrect", and so on.
namespace check {
#define PDFXMP_DEFINE_ID(name, text) inline constexpr const wchar_t* name = text;
PDFXMP_CHECK_IDS(PDFXMP_DEFINE_ID)
} // namespace check

// Message identifiers: pdfxmp::msg::kWrongReference is "PDFA_LOG_MSG_WrongReference",
// pdfxmp::msg::kHasFilter is "PDFA_LOG_MSG_Metadata_HasFilter", and so on.
namespace msg {
PDFXMP_MESSAGE_IDS(PDFXMP_DEFINE_ID)
#undef PDFXMP_DEFINE_ID
} // namespace msg

// Every message identifier, in the order of the table above; for hosts that keep a text for
// each one.
#define PDFXMP_LIST_ID(name, text) text,
inline constexpr const wchar_t* kAllMessageIds[] = {PDFXMP_MESSAGE_IDS(PDFXMP_LIST_ID)};
inline constexpr const wchar_t* kAllCheckIds[] = {PDFXMP_CHECK_IDS(PDFXMP_LIST_ID)};
#undef PDFXMP_LIST_ID

} // namespace pdfxmp
