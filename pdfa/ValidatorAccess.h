// What the validation steps may use of the bound validator beyond its callbacks.
#pragma once

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <string>

namespace pdfxmp {

class ValidatorAccess {
public:
    // The owner's object name; empty without an owner.
    static std::string ObjectName(const CMetadataHelperBaseEx* owner) {
        return owner != nullptr ? owner->m_objectName : std::string();
    }
    // The owner's GenerateMissedPropertyNode; null without an owner.
    static wxXmlNode* GenerateMissedPropertyNode(CMetadataHelperBaseEx* owner,
                                                 const wxString& qualifiedName,
                                                 wxString& value,
                                                 wxXmlNode*& description,
                                                 wxXmlNode* rdfRoot,
                                                 bool& attributeForm) {
        if (owner == nullptr) {
            return nullptr;
        }
        return owner->GenerateMissedPropertyNode(
            qualifiedName, value, description, rdfRoot, attributeForm);
    }
};

} // namespace pdfxmp
