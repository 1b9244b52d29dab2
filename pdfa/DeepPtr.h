// An owning pointer that copies what it points at, so that a record holding owned maps copies
// them deeply with the compiler's copy operations and never shares one between two owners.
#pragma once

#include <memory>
#include <utility>

namespace pdfxmp {

template <class T> class DeepPtr {
public:
    DeepPtr() = default;
    explicit DeepPtr(std::unique_ptr<T> value) : m_value(std::move(value)) {
    }
    DeepPtr(const DeepPtr& other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {
    }
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(const DeepPtr& other) {
        if (this != &other) {
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        }
        return *this;
    }
    DeepPtr& operator=(DeepPtr&&) noexcept = default;

    T* get() const {
        return m_value.get();
    }
    T* operator->() const {
        return m_value.get();
    }
    T& operator*() const {
        return *m_value;
    }
    explicit operator bool() const {
        return m_value != nullptr;
    }

private:
    std::unique_ptr<T> m_value;
};

template <class T> DeepPtr<T> MakeDeep() {
    return DeepPtr<T>(std::make_unique<T>());
}

} // namespace pdfxmp
