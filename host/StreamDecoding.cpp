// Decoding of stream content for CPdfStreamObj::ReadContent: reads the /Filter chain and its
// /DecodeParms from the stream dictionary and runs the decoders of StreamFilters.h over the
// content. Filter and parameter values may be indirect; they are resolved through the stream's
// database when it has one.
#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/PdfObjects.h>

#include "host/PdfItemAccess.h"
#include "host/StreamFilters.h"

#include <string>
#include <vector>

namespace {

using pdfxmp::PredictorParams;

// Longest filter chain accepted. Real files use one or two filters; a long chain of nested
// compressed data only serves to burn time.
constexpr std::size_t kMaxFilters = 8;

struct FilterStep {
    std::string name;
    const CPdfDictionary* params = nullptr;
};

CPdfItem* Resolve(IPdfObjectDataBase* database, CPdfItem* item) {
    return database != nullptr ? database->ResolveObject(item) : item;
}

// The dictionary `item` resolves to, or null (for null, a null object, or any other type).
const CPdfDictionary* ResolvedDictionary(IPdfObjectDataBase* database, CPdfItem* item) {
    return pdfxmp::AsDictionary(Resolve(database, item));
}

// Reads the filter names into `steps`; false when /Filter is neither a name nor an array of
// names, or the chain is too long.
bool ReadFilterNames(IPdfObjectDataBase* database,
                     CPdfItem* filter,
                     std::vector<FilterStep>& steps) {
    filter = Resolve(database, filter);
    if (filter == nullptr || filter->GetType() == kPdfNull) {
        return true;
    }
    if (const CPdfNamedObject* name = pdfxmp::AsName(filter)) {
        steps.push_back({name->GetName(), nullptr});
        return true;
    }
    const CPdfArray* array = pdfxmp::AsArray(filter);
    if (array == nullptr || array->GetCount() > kMaxFilters) {
        return false;
    }
    for (std::size_t i = 0; i < array->GetCount(); ++i) {
        const CPdfNamedObject* name = pdfxmp::AsName(Resolve(database, array->GetItem(i)));
        if (name == nullptr) {
            return false;
        }
        steps.push_back({name->GetName(), nullptr});
    }
    return true;
}

// Attaches /DecodeParms to the steps: an array gives each filter its own entry (null for
// none); a single dictionary applies to every filter of the chain.
void ReadFilterParams(IPdfObjectDataBase* database,
                      CPdfItem* params,
                      std::vector<FilterStep>& steps) {
    params = Resolve(database, params);
    if (const CPdfArray* array = pdfxmp::AsArray(params)) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i].params = ResolvedDictionary(database, array->GetItem(i));
        }
        return;
    }
    for (auto& step : steps) {
        step.params = ResolvedDictionary(database, params);
    }
}

// Reads one integer parameter; false when present but not an integer.
bool ReadInteger(IPdfObjectDataBase* database,
                 const CPdfDictionary& params,
                 const char* key,
                 long long& value) {
    CPdfItem* item = Resolve(database, params.GetDictionaryItem(key));
    if (item == nullptr) {
        return true;
    }
    const CPdfNumericObject* number = pdfxmp::AsNumber(item);
    if (number == nullptr || !number->IsInteger()) {
        return false;
    }
    value = number->GetInteger();
    return true;
}

bool ReadPredictorParams(IPdfObjectDataBase* database,
                         const CPdfDictionary* dictionary,
                         PredictorParams& params) {
    if (dictionary == nullptr) {
        return true;
    }
    return ReadInteger(database, *dictionary, "Predictor", params.predictor) &&
           ReadInteger(database, *dictionary, "Colors", params.colors) &&
           ReadInteger(database, *dictionary, "BitsPerComponent", params.bitsPerComponent) &&
           ReadInteger(database, *dictionary, "Columns", params.columns);
}

// Runs one filter over `data` in place; false for a filter this library does not decode and
// for damaged data. Image filters (/DCTDecode, /JPXDecode, ...), /LZWDecode, /RunLengthDecode
// and /Crypt are not decoded: metadata streams do not use them.
bool ApplyFilter(IPdfObjectDataBase* database, const FilterStep& step, std::string& data) {
    std::string decoded;
    if (step.name == "FlateDecode") {
        PredictorParams predictor;
        if (!ReadPredictorParams(database, step.params, predictor) ||
            !pdfxmp::InflateBytes(data, decoded) || !pdfxmp::UndoPredictor(predictor, decoded)) {
            return false;
        }
    } else if (step.name == "ASCIIHexDecode") {
        if (!pdfxmp::DecodeAsciiHex(data, decoded)) {
            return false;
        }
    } else if (step.name == "ASCII85Decode") {
        if (!pdfxmp::DecodeAscii85(data, decoded)) {
            return false;
        }
    } else {
        return false;
    }
    data.swap(decoded);
    return true;
}

} // namespace

int CPdfStreamObj::ReadContent(quill_basic_stringstream* out, CImage_atributes* /*attributes*/) {
    if (out == nullptr) {
        return 0;
    }
    out->clear();
    // Content the library or the host put there is decoded already, whatever /Filter says.
    if (m_contentState == kStreamContentReplaced || m_imported) {
        out->write(m_content.data(), m_content.size());
        return 1;
    }
    std::vector<FilterStep> steps;
    if (!ReadFilterNames(m_database, m_dictionary->GetDictionaryItem("Filter"), steps)) {
        return 0;
    }
    ReadFilterParams(m_database, m_dictionary->GetDictionaryItem("DecodeParms"), steps);
    std::string data = m_content;
    for (const auto& step : steps) {
        if (!ApplyFilter(m_database, step, data)) {
            return 0;
        }
    }
    out->write(data.data(), data.size());
    return 1;
}
