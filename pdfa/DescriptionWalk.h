// The state of the walk of one rdf:Description, shared by its attribute and element steps.
#pragma once

#include "pdfa/ValidationContext.h"

#include <wx/string.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

class wxXmlNode;

namespace pdfxmp {

struct DescriptionWalk {
    DescriptionWalk(CPdfaValidationContext& validation,
                    wxXmlNode* walked,
                    wxXmlNode* enclosingElement,
                    bool isNested,
                    int level)
        : context(validation), description(walked), enclosing(enclosingElement), nested(isNested),
          depth(level) {
    }

    CPdfaValidationContext& context;
    wxXmlNode* description;
    wxXmlNode* enclosing; // the property element of a nested description, else null
    bool nested;
    int depth;
    // Prefix as written -> preferred prefix. A nested description starts from its enclosing
    // description's declarations, as XML scoping has it.
    std::map<wxString, wxString> namespaces;
    std::set<wxString> attributeNames; // local names of attribute-form properties
    // The prefixes that the names inside the description use, gathered when first asked for.
    std::optional<std::set<wxString>> usedPrefixes;
    bool attributeForm = false;
    struct Recreation {
        wxString name;
        wxString value;
    };
    std::vector<Recreation> recreations;
    bool result = true;
    bool removedElement = false;

    // Sets the name the value checks quote.
    void SetCurrentName(const wxString& name) const;
    // The preferred prefix of the written `prefix`, or null when it is not declared.
    const wxString* Preferred(const wxString& prefix) const;
};

// Walks `description`, nested in `parent` (null at the top level).
bool WalkDescription(CPdfaValidationContext& context,
                     wxXmlNode* description,
                     wxXmlNode* enclosing,
                     const DescriptionWalk* parent);

// The element steps of the walk.
void CheckPropertyElements(DescriptionWalk& walk);

} // namespace pdfxmp
