// Encryption for incremental updates. The object key comes from QPDF::compute_data_key (the
// file key itself for AES-256); RC4 and AES-CBC run on qpdf's crypto provider, so the ciphers
// are the ones qpdf reads the file with. AES output is a fresh random IV, then the data padded
// to whole blocks (PKCS#5), as qpdf and other readers expect.
#include "UpdateEncryption.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <vector>

namespace pdfxmp::cli {

namespace {

constexpr std::size_t kBlock = QPDFCryptoImpl::rijndael_buf_size;

bool Reproducible(QPDF::encryption_method_e method) {
    return method == QPDF::e_none || method == QPDF::e_rc4 || method == QPDF::e_aes ||
           method == QPDF::e_aesv3;
}

std::string Rc4(const std::string& key, const std::string& bytes) {
    auto crypto = QPDFCryptoProvider::getImpl();
    std::string out(bytes.size(), '\0');
    crypto->RC4_init(reinterpret_cast<const unsigned char*>(key.data()),
                     static_cast<int>(key.size()));
    crypto->RC4_process(reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(),
                        reinterpret_cast<unsigned char*>(out.data()));
    crypto->RC4_finalize();
    return out;
}

std::string AesCbc(const std::string& key, const std::string& bytes) {
    auto crypto = QPDFCryptoProvider::getImpl();
    unsigned char iv[kBlock];
    crypto->provideRandomData(iv, kBlock);
    std::string padded = bytes;
    padded.append(kBlock - bytes.size() % kBlock,
                  static_cast<char>(kBlock - bytes.size() % kBlock));
    std::string out(reinterpret_cast<const char*>(iv), kBlock);
    crypto->rijndael_init(
        true, reinterpret_cast<const unsigned char*>(key.data()), key.size(), true, iv);
    unsigned char in[kBlock];
    unsigned char block[kBlock];
    for (std::size_t at = 0; at < padded.size(); at += kBlock) {
        padded.copy(reinterpret_cast<char*>(in), kBlock, at);
        crypto->rijndael_process(in, block);
        out.append(reinterpret_cast<const char*>(block), kBlock);
    }
    crypto->rijndael_finalize();
    return out;
}

} // namespace

UpdateEncryption::UpdateEncryption(QPDF& qpdf) {
    if (!qpdf.isEncrypted()) {
        return;
    }
    int p = 0;
    QPDF::encryption_method_e fileMethod = QPDF::e_none;
    qpdf.isEncrypted(m_r, p, m_v, m_streamMethod, m_stringMethod, fileMethod);
    if (m_v < 4) {
        // Before crypt filters every string and stream was RC4-encrypted; qpdf reports no
        // method for these files.
        m_streamMethod = QPDF::e_rc4;
        m_stringMethod = QPDF::e_rc4;
    }
    QPDFObjectHandle dictionary = qpdf.getTrailer().getKey("/Encrypt");
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    QPDFObjectHandle encryptMetadata = dictionary.getKey("/EncryptMetadata");
    m_encryptMetadata = m_v < 4 || !encryptMetadata.isBool() || encryptMetadata.getBoolValue();
    m_key = qpdf.getEncryptionKey();
    if (!filter.isName() || filter.getName() != "/Standard") {
        m_problem = "the file uses a security handler other than the standard one";
    } else if (!Reproducible(m_streamMethod) || !Reproducible(m_stringMethod)) {
        m_problem = "the file uses a crypt filter that cannot be reproduced";
    } else if (m_key.empty()) {
        m_problem = "the file's encryption key is not known";
    }
}

std::string UpdateEncryption::String(const std::string& bytes, QPDFObjGen og) const {
    return Encrypt(bytes, og, m_stringMethod);
}

std::string
UpdateEncryption::Stream(const std::string& bytes, QPDFObjGen og, bool isMetadata) const {
    if (isMetadata && !m_encryptMetadata) {
        return bytes;
    }
    return Encrypt(bytes, og, m_streamMethod);
}

std::string UpdateEncryption::Encrypt(const std::string& bytes,
                                      QPDFObjGen og,
                                      QPDF::encryption_method_e method) const {
    if (method == QPDF::e_none || m_key.empty()) {
        return bytes;
    }
    bool aes = method == QPDF::e_aes || method == QPDF::e_aesv3;
    std::string key = QPDF::compute_data_key(m_key, og.getObj(), og.getGen(), aes, m_v, m_r);
    return aes ? AesCbc(key, bytes) : Rc4(key, bytes);
}

} // namespace pdfxmp::cli
