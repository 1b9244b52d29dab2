// The sentence for every message identifier of IssueIds.h. The arguments of each message are
// the ones the library passes with it (what each one is stands in the comment of its row).
#include "MessageCatalog.h"

#include "PropertyEdits.h"
#include "Text.h"

#include <pdfxmp/IssueIds.h>

#include <unordered_map>

namespace pdfxmp::cli {

namespace {

using namespace pdfxmp::msg;

// clang-format off
const std::vector<MessageText> kMessages = {
    // The /Metadata object and the packet wrapper.
    {kWrongReference, 0, "The catalog's /Metadata entry does not lead to a metadata stream."},
    {kHasFilter, 0, "The metadata stream is encoded (it has a /Filter); PDF/A wants the XMP packet stored unencoded."},
    {kXMLCorrupted, 0, "The XMP packet is not well-formed XML."},
    // {1}: the nesting limit.
    {kXMLNestedTooDeep, 1, "The XMP packet is nested deeper than {1} levels, more than this reader follows."},
    // {1}: the name or declaration at fault.
    {kXMLNamespaceError, 1, "The XMP packet breaks the XML namespace rules at {1}, so no reader can resolve its names."},
    // {1}: the beginning of the packet.
    {kIncorrectOrMissingXMPpacketHeader, 1, "The xpacket header is missing or not at the start of the packet, which begins: {1}"},
    {kIncorrect_order_begin_id_in_packet, 0, "The xpacket header gives its 'id' attribute before 'begin'."},
    // {1}: the value of 'begin'.
    {kNotUTF8, 1, "The xpacket header's 'begin' attribute holds \"{1}\"; XMP expects the UTF-8 byte order mark or nothing (a packet written again gets it)."},
    {kValueNotUTF8, 2, "{1} holds bytes that are not UTF-8 ({2}); they read as U+FFFD, and a packet written again stores that."},
    {kEntityReferenceDropped, 2, "{1} holds the entity reference {2}, which is read as nothing (entities are never expanded); a packet written again loses it."},
    // {1}: the identifier that is required.
    {kIncorrectPacketID, 1, "The xpacket header's 'id' attribute is wrong; it must be \"{1}\"."},
    // {1}: "begin" or "id".
    {kNoXMPpacketAtribute, 1, "The xpacket header has no '{1}' attribute."},
    // {1}: the attribute names.
    {kUsedUnexpectedAttributes, 1, "The xpacket header has unexpected attributes: {1}."},
    {kIncorrectTrailer, 0, "The XMP packet's trailer <?xpacket end=\"w\"?> is missing or malformed."},
    {kReadOnlyTrailer, 0, "The XMP packet is marked read-only (end=\"r\")."},
    {kNoOrIncorrectPad, 0, "The XMP packet has too little padding before its trailer (at least 1000 blanks are recommended)."},
    // /Info against XMP. {1}: the /Info key; {2}: the XMP property.
    {kDocInfoAndMetadataValuesNotSync, 2, "/Info {1} and XMP {2} disagree."},
    // {1}: the /Info key.
    {kDocInfoUnicodeEncoding, 1, "/Info {1} is a date stored as UTF-16 text; dates are plain ASCII."},
    // {1}: the /Info key; {2}: its length in bytes.
    {kDocInfoValueTooLong, 2, "/Info {1} is {2} bytes long; PDF/A-1 allows strings of at most 65535 bytes."},
    // {1}: the /Info value; {2}: the /Info key.
    {kProhibitedValue, 2, "/Info {2} holds \"{1}\", which is not a valid date."},
    // XMP and RDF structure.
    {kIncorrect_xmpmeta, 0, "The packet's root element is not a proper x:xmpmeta element."},
    {kWrongStructure, 0, "The XMP packet's RDF structure cannot be understood."},
    // {1}: the element name.
    {kUnexpectedNode, 1, "Unexpected element {1}."},
    // {1}: the attribute name; {2}: the element name.
    {kUnexpectedAttribute, 2, "Unexpected attribute {1} on {2}.", 2},
    // {1}: the declared prefix or attribute; {2}: the right namespace URI.
    {kIncorrectNamespaceFixable, 2, "The namespace declared for {1} is wrong; it should be {2}.", -1},
    // {1}: the declaration; {2}: the namespace URI.
    {kNamespaceNotFound, 2, "The namespace declaration {1} ({2}) is missing."},
    // {1}: the extension schema; {2}: its namespace URI.
    {kIncorrectNamespace, 2, "The extension schema {1} declares an invalid namespace URI: {2}."},
    // {1}: the declared prefix; {2}: the registered prefix.
    {kPrefixNotRequired, 2, "The prefix {1} is not the one registered for its namespace ({2})."},
    // {1}: the rdf:about value.
    {kIncorrectRDFabout, 1, "rdf:about should be empty but holds \"{1}\"."},
    // {1}: this description's rdf:about; {2}: the one the packet's descriptions are to share.
    {kRDFaboutDiffers, 2, "rdf:about holds \"{1}\" where the packet's other descriptions hold \"{2}\".", -1},
    // {1}: the prefix.
    {kNoSchemaDefinition, 1, "No schema is known for the prefix {1}."},
    {kUnusedNamespaceDeclaration,
     1,
     "The namespace declaration of the prefix {1} is not used by any property."},
    // {1}: the schemas element; {2}: the list found.
    {kIncorrectValueType, 2, "{1} must hold an rdf:Bag, not {2}."},
    // {1}: the element name.
    {kTheOnlyNodeMustBe, 1, "{1} must hold a single list and nothing else."},
    // {1}: the element name.
    {kMissingParseTypeAttribute, 1, "{1} holds a structure but has no rdf:parseType=\"Resource\"."},
    // {1}: the element name.
    {kWrongUsingParseTypeAttribute, 1, "{1} has rdf:parseType=\"Resource\" and also holds an rdf:Description."},
    // {1}: the property; {2}: the value type as written; {3}: as it should be written.
    {kIncorrectProrertyValueType, 3, "The value type of {1} is written \"{2}\"; it should be \"{3}\"."},
    // {1}: the missing element.
    {kProrertyAttributeMissed, 1, "A property declaration of an extension schema lacks {1}."},
    // {1}: the missing element.
    {kMissingRequiredSchemaProperty, 1, "An extension schema declaration lacks {1}."},
    // {1}: the parse type; {2}: the element name.
    {kIncorrectUsingAttribute, 2, "rdf:parseType=\"{1}\" is not allowed on {2}."},
    // {1}: the array kind found; {2}: the kind required; {3}: the property or type.
    {kArray_Type, 3, "{3} is written as {1} but must be {2}.", 3},
    // {1}: the field; {2}: the value type as written; {3}: as it should be written.
    {kIncorrectFieldValueType, 3, "The value type of field {1} is written \"{2}\"; it should be \"{3}\"."},
    // {1}: the missing element.
    {kFieldAttributeMissed, 1, "A field declaration of an extension schema lacks {1}."},
    // {1}: the missing element.
    {kValueTypeAttributeMissed, 1, "A value type declaration of an extension schema lacks {1}."},
    // {1}: the value type.
    {kUsedUndefinedCustomValueType, 1, "The value type {1} is used but never declared."},
    // {1}: the property; {2}: the schema prefix.
    {kCustomSchemaDuplicatesPredefinedOne, 2, "An extension schema declares {1} again, which the predefined schema {2} already defines."},
    // Properties. {1}: the attribute name.
    {kUsedNonQualifiedName, 1, "The attribute {1} has no namespace prefix."},
    // {1}: the prefix used; {2}: the preferred prefix.
    {kPrefixNotPreferred, 2, "The prefix {1} is used where {2} is preferred."},
    // {1}: the property in element form; {2}: the property in attribute form.
    {kBothNotationUsed, 2, "A description mixes element form ({1}) and attribute form ({2})."},
    // {1}: the property element.
    {kIncorrectDescriptionProperty, 1, "The prefix of {1} is not declared on its description."},
    // {1}: the array element.
    {kExtraUsageOfArray, 1, "{1} is followed by more content; a property holds one array only."},
    // {1}: the property, or "xml:lang" for a repeated x-default item.
    {kNoLanguageQuialifier, 1, "Language alternative {1}: every item needs a valid xml:lang, with a single x-default item first."},
    // {1}: the property.
    {kPropertyProhibitedOrDeprecated, 1, "The property {1} is not allowed or deprecated."},
    // {1}: the property.
    {kPropertyShallUseEmbeddedSchema, 1, "The property {1} needs an extension schema embedded in the packet."},
    // {1}: "xmpMM:InstanceID".
    {kProperty_xmpMM_InstanceID_Not_Embedded, 1, "{1} is used without an embedded extension schema declaring it."},
    // {1}: the property; {2}: the field.
    {kPropertyFieldProhibitedOrDeprecated, 2, "The field {2} of {1} is not allowed or deprecated."},
    // {1}: the property; {2}: the field.
    {kPropertyFieldShallUseEmbeddedSchema, 2, "The field {2} of {1} needs an extension schema embedded in the packet."},
    // {1}: the property; {2}: the field.
    {kPropertyFieldDuplicated, 2, "The field {2} appears more than once in a structure of {1}."},
    // Values. {1}: the value type.
    {kWrongValueForTypeWithFields,
     2,
     "{1} holds plain text where a structure of type {2} is expected."},
    // {1}: the value; {2}: the property.
    {kIncorrectValue, 2, "The value \"{1}\" of {2} is not allowed.", 2},
    // {1}: the value; {2}: the field; {3}: the property.
    {kIncorrectFieldValue, 3, "The value \"{1}\" of the field {2} of {3} is not allowed.", 3},
    // {1}: the property; {2}: its replacement.
    {kProhibitedPropertyMustBeReplaceWith, 2, "{1} is deprecated; {2} replaces it."},
    // {1}: the property; {2}: the largest number of entries.
    {kPropertyEntriesRestricted, 2, "{1} may hold at most {2} entries."},
    // {1}: the kind of object; {2}: the property.
    {kPropertyUsedForWrongObject, 2, "The property {2} is not meant for an object of kind {1}.", 2},
    // Required properties. {1}: the property; {2}: the schema prefix.
    {kMissedRequiredPropertyOfTheSchema, 2, "The required property {1} of the schema {2} is missing.", 1, 2},
    // {1}: the property; {2}: the schema prefix.
    {kMissedRecommendedPropertyOfTheSchema, 2, "The recommended property {1} of the schema {2} is missing.", 1, 2},
    // {1}: the missing fields; {2}, {3}: the property and its value type.
    {kMissedRequiredFieldInPropValueType, 3, "A structured value lacks required fields: {1} ({2}, {3})."},
    // /Info against XMP, the values themselves. {1}: the /Info key; {2}: the XMP property.
    {kDocInfoMangledTextKept, 2, "/Info {1} and XMP {2}: one side's text is damaged (it holds U+FFFD or bytes that were not UTF-8); the readable side's value is kept."},
    // {1}: the /Info key; {2}: the XMP property.
    {kDocInfoMangledTextCopied, 2, "/Info {1} and XMP {2}: the only value there is holds damaged text (U+FFFD or bytes that were not UTF-8); it was copied to the other side as it reads."},
    // {1}: the /Info key.
    {kDocInfoCharactersRemoved, 1, "/Info {1}: characters that XML cannot carry were removed from the value, on both sides."},
    // {1}: the /Info key.
    {kDocInfoTextCut, 1, "/Info {1}: the value was longer than the 65,535 bytes PDF/A-1 allows in a string and was cut, on both sides."},
    // {1}: the /Info key; {2}: the XMP property; {3}: what the property holds instead.
    {kDocInfoWrongValueShape, 3, "XMP {2} holds {3} where its value should be; it is left alone and /Info {1} is not brought in step with it."},
    // {1}: the /Info key; {2}: the type of object.
    {kDocInfoValueNotText, 2, "/Info {1} is a {2}, not a text string; it is left alone and not brought in step with XMP."},
    {kPacketNotUtf8, 1, "The XMP packet is written in {1}; only UTF-8 is allowed."},
    {kDocInfoWithoutPieceInfo, 0, "The trailer has a document information dictionary (/Info), which is allowed only when the catalog has /PieceInfo."},
    {kDocInfoKeyNotAllowed, 1, "/Info holds {1}; it may hold ModDate only (the value belongs in XMP)."},
    {kPacketNotUnicode, 1, "The XMP packet's bytes are not UTF-8, UTF-16 or UTF-32, so XMP readers cannot read it; it was read as {1}."},
};
// clang-format on

const std::unordered_map<std::wstring, const MessageText*>& Index() {
    static const std::unordered_map<std::wstring, const MessageText*> index = [] {
        std::unordered_map<std::wstring, const MessageText*> built;
        for (const MessageText& entry : kMessages) {
            built.emplace(entry.messageId, &entry);
        }
        return built;
    }();
    return index;
}

std::string ArgumentText(const std::vector<std::optional<std::wstring>>& args, std::size_t i) {
    if (i >= args.size() || !args[i]) {
        return "(none)";
    }
    return ToUtf8(*args[i]);
}

std::string Substitute(const char* text, const std::vector<std::optional<std::wstring>>& args) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '{' && p[1] >= '1' && p[1] <= '3' && p[2] == '}') {
            out += ArgumentText(args, static_cast<std::size_t>(p[1] - '1'));
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

const std::vector<MessageText>& AllMessageTexts() {
    return kMessages;
}

const MessageText* FindMessageText(const std::wstring& messageId) {
    auto it = Index().find(messageId);
    return it == Index().end() ? nullptr : it->second;
}

std::string DescribeFinding(const std::wstring& messageId,
                            const std::vector<std::optional<std::wstring>>& args) {
    if (const MessageText* entry = FindMessageText(messageId)) {
        return Substitute(entry->text, args);
    }
    std::string out = ToUtf8(messageId);
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += i == 0 ? ": " : ", ";
        out += ArgumentText(args, i);
    }
    return out;
}

namespace {

// A property's name, as a finding's argument may hold it: prefixed, and in none of the XML and
// RDF namespaces whose names are syntax (rdf:Seq, xml:lang, xmlns:dc), never properties.
bool NamesProperty(const std::string& name) {
    if (name.find(':') == std::string::npos || !IsPropertyName(name)) {
        return false;
    }
    for (const char* syntax : {"rdf:", "xml:", "xmlns:"}) {
        if (name.rfind(syntax, 0) == 0) {
            return false;
        }
    }
    return true;
}

// Argument `index` (1 .. 3), UTF-8, none when it is missing; with argument `prefixIndex` and a
// colon before it when that is given and not empty.
std::optional<std::string>
NamedArgument(const std::vector<std::optional<std::wstring>>& args, int index, int prefixIndex) {
    const auto text = [&](int i) -> std::optional<std::string> {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        return at < args.size() && args[at] ? std::optional(ToUtf8(*args[at])) : std::nullopt;
    };
    std::optional<std::string> name = text(index);
    if (prefixIndex == 0 || !name) {
        return name;
    }
    const std::optional<std::string> prefix = text(prefixIndex);
    if (!prefix || prefix->empty()) {
        return name;
    }
    return *prefix + ":" + *name;
}

} // namespace

std::optional<std::string> FindingProperty(const std::wstring& messageId,
                                           const std::vector<std::optional<std::wstring>>& args) {
    const MessageText* entry = FindMessageText(messageId);
    const int chosen = entry != nullptr ? entry->propertyArgument : 0;
    if (chosen > 0) {
        return NamedArgument(args, chosen, entry->prefixArgument);
    }
    for (std::size_t i = 0; chosen == 0 && i < args.size(); ++i) {
        if (args[i] && NamesProperty(ToUtf8(*args[i]))) {
            return ToUtf8(*args[i]);
        }
    }
    return std::nullopt;
}

const char* SeverityName(int severity) {
    if (severity == 2) {
        return "error";
    }
    if (severity == 1) {
        return "warning";
    }
    return "note";
}

} // namespace pdfxmp::cli
