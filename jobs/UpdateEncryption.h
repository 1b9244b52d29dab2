// Encryption of the strings and streams of an incremental update with the key, algorithm and
// revision of the file it is appended to, through qpdf's crypto provider (RC4 and AES as qpdf
// uses them to read the file).
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include <string>

namespace pdfxmp::cli {

class UpdateEncryption {
public:
    // Reads the file's security settings from `qpdf`, which must have been opened (with the
    // password, where one is needed).
    explicit UpdateEncryption(QPDF& qpdf);

    // False for a security handler or crypt filter this writer cannot reproduce; `Problem()`
    // then says why. An unencrypted file is supported (and nothing is encrypted).
    bool Supported() const {
        return m_problem.empty();
    }
    const std::string& Problem() const {
        return m_problem;
    }

    // True when strings are stored encrypted.
    bool EncryptsStrings() const {
        return m_stringMethod != QPDF::e_none && !m_key.empty();
    }
    // `bytes` as a string of object `og` is stored in the file.
    std::string String(const std::string& bytes, QPDFObjGen og) const;
    // `bytes` as the data of stream `og` is stored; `isMetadata` for a /Type /Metadata stream,
    // which stays in clear when the file says /EncryptMetadata false.
    std::string Stream(const std::string& bytes, QPDFObjGen og, bool isMetadata) const;

private:
    std::string Encrypt(const std::string& bytes, QPDFObjGen og, QPDF::encryption_method_e) const;

    QPDF::encryption_method_e m_stringMethod = QPDF::e_none;
    QPDF::encryption_method_e m_streamMethod = QPDF::e_none;
    bool m_encryptMetadata = true;
    int m_v = 0;
    int m_r = 0;
    std::string m_key;
    std::string m_problem;
};

} // namespace pdfxmp::cli
